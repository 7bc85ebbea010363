#pragma once

#include "Platform/Text/BarcodeKind.h"

#include <QImage>
#include <QString>

#include <optional>

namespace Platform {

// Draws barcodes and matrix codes over zxing-cpp.
struct BarcodeWriter {
    // The share of a matrix code that may be lost and still read (QR's L, M, Q, H).
    enum class Correction { low, medium, quartile, high };

    // A black-on-white picture (8-bit grey) of the content as a code of that
    // kind, scaled up to about `size` pixels wide with a quiet zone of
    // `margin` modules around it (-1: the symbology's usual one). A null
    // picture when the kind cannot hold that content or cannot be written.
    // Without a correction level the symbology's default is used.
    static QImage write(BarcodeKind kind, const QString& content, int size, int margin = -1,
                        std::optional<Correction> correction = std::nullopt);
};

} // namespace Platform
