/*
 * Copies an image, or a part of it, into a tightly packed array of four bytes per pixel, reads
 * single pixels from it and turns it back into an image.
 */
#include "Inkwen/Picture/Bitmap.h"

#include "Inkwen/Picture/Picture.h"

#include <QColorSpace>
#include <algorithm>
#include <cstring>

namespace Inkwen {

std::optional<Bitmap> Bitmap::from(const QImage& image, const std::optional<QRectF>& rect)
{
    if (image.isNull())
        return std::nullopt;
    const QRectF region = rect.value_or(QRectF(0, 0, image.width(), image.height()));
    const qint64 width = qint64(region.width()), height = qint64(region.height());
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const qint64 x = qint64(region.x()), y = qint64(region.y());
    // The sign is tested before truncation, since an x of -0.5 would already have become 0.
    if (rect && (region.x() < 0 || region.y() < 0 || x + width > image.width() || y + height > image.height()))
        return std::nullopt;
    const QImage source = image.format() == Picture::format ? image : image.convertToFormat(Picture::format);
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bytes.resize(size_t(width * height * 4));
    // Copied row by row because a QImage's scan lines may be longer than width * 4 bytes.
    for (qint64 row = 0; row < height; ++row)
        std::memcpy(bitmap.bytes.data() + row * width * 4, source.constScanLine(int(y + row)) + x * 4, size_t(width * 4));
    return bitmap;
}

std::array<std::uint8_t, 4> Bitmap::pixel(qint64 x, qint64 y) const
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    // Positions outside read the nearest edge pixel: at width 10, x = 12 reads column 9. The empty
    // case must return first, as clamp needs a valid range.
    x = std::clamp<qint64>(x, 0, width - 1);
    y = std::clamp<qint64>(y, 0, height - 1);
    const size_t at = size_t((y * width + x) * 4);
    return {bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
}

std::optional<QImage> Bitmap::makeImage() const
{
    if (width <= 0 || height <= 0 || bytes.size() != size_t(width * height * 4))
        return std::nullopt;
    QImage image(int(width), int(height), Picture::format);
    if (image.isNull())
        return std::nullopt;
    for (qint64 row = 0; row < height; ++row)
        std::memcpy(image.scanLine(int(row)), bytes.data() + row * width * 4, size_t(width * 4));
    // This only labels the pixels as sRGB; it converts nothing.
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace Inkwen
