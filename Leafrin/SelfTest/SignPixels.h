#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>

#include <optional>
#include <utility>

namespace Leafrin::SelfTest {

// Pictures read back pixel by pixel for the signing checks.
struct SignPixels {
    struct Buffer {
        QByteArray bytes;  // red, green, blue, alpha (premultiplied), top row first
        int width = 0;
        int height = 0;
    };

    static std::optional<Buffer> rgba(const QImage& picture);
    // (pixels with alpha above 200, pixels with alpha 0); (0, 0) for no picture.
    static std::pair<int, int> alphaCounts(const QImage& picture);
    // Pixels with red below 120 and red + 50 below blue inside the rectangle
    // (fractions of the picture from its top-left corner); -1 for no picture.
    static int inkPixels(const QImage& picture, const QRectF& unit);
    // The sample signature written on grey paper, 700 × 400.
    static QImage paperPhoto();
};

} // namespace Leafrin::SelfTest
