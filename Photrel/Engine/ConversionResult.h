#pragma once

#include <QUrl>
#include <optional>

namespace Photrel {

// What one conversion wrote.
struct ConversionResult {
    QUrl outputURL;
    qint64 bytes = 0;                       // bytes written
    int pixelWidth = 0;                     // of the picture that was encoded
    int pixelHeight = 0;
    std::optional<qint64> missedLimit;      // the byte limit, when the file is still larger

    friend bool operator==(const ConversionResult&, const ConversionResult&) = default;
};

} // namespace Photrel
