#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace Lexmond {

// A QR code picture for the self-test: correction level M, no margin of its
// own, every module a square block of whole pixels, at most `size` wide.
struct QRMaker {
    static std::optional<QImage> make(const QString& text, double size);
};

} // namespace Lexmond
