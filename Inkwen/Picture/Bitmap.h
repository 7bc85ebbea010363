#pragma once

#include <QImage>
#include <QRectF>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace Inkwen {

// Pixels as bytes: width × height, rows from the top with no gap, four bytes
// a pixel (red, green, blue, alpha; premultiplied).
struct Bitmap {
    qint64 width = 0;
    qint64 height = 0;
    std::vector<std::uint8_t> bytes;

    // The whole image or a region of it; none when the region has no whole
    // pixel or reaches outside the image.
    static std::optional<Bitmap> from(const QImage& image, const std::optional<QRectF>& rect = std::nullopt);

    // The pixel nearest to (x, y) inside the bitmap.
    std::array<std::uint8_t, 4> pixel(qint64 x, qint64 y) const;
    // An image over a copy of the bytes; none when there are none.
    std::optional<QImage> makeImage() const;
};

} // namespace Inkwen
