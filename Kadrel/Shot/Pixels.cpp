/*
 * Copies a picture into a tightly packed byte array in the framer's pixel format, scaled on
 * request, and answers questions about its colours. Rows have no padding between them, which both
 * the lookup of a single pixel and the sum for the average rely on.
 */
#include "Kadrel/Shot/Pixels.h"

#include "Kadrel/Engine/Bitmap.h"

#include <algorithm>
#include <cstring>

namespace Kadrel {

std::optional<Pixels> Pixels::of(const QImage& image, std::optional<int> width, std::optional<int> height)
{
    if (image.isNull())
        return std::nullopt;
    const int w = width.value_or(image.width());
    const int h = height.value_or(image.height());
    if (w <= 0 || h <= 0)
        return std::nullopt;
    QImage drawn = Bitmap::conformed(image);
    if (drawn.size() != QSize(w, h))
        drawn = drawn.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (drawn.isNull())
        return std::nullopt;
    // Scaling may hand back another pixel format, so the result is brought to the framer's before
    // its bytes are copied.
    drawn = Bitmap::conformed(drawn);
    Pixels pixels;
    pixels.width = w;
    pixels.height = h;
    const qsizetype row = qsizetype(w) * 4;
    pixels.bytes = QByteArray(row * h, Qt::Uninitialized);
    if (pixels.bytes.size() != row * h)
        return std::nullopt;
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.bytes.data() + row * y, drawn.constScanLine(y), size_t(row));
    return pixels;
}

std::array<quint8, 4> Pixels::pixel(int x, int y) const
{
    if (width <= 0 || height <= 0)
        return {0, 0, 0, 0};
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const auto* at = reinterpret_cast<const quint8*>(bytes.constData()) + (qsizetype(y) * width + x) * 4;
    return {at[0], at[1], at[2], at[3]};
}

RGBA Pixels::averageColor() const
{
    quint64 sum[4] = {0, 0, 0, 0};
    const auto* data = reinterpret_cast<const quint8*>(bytes.constData());
    const qsizetype count = qsizetype(width) * height;
    for (qsizetype i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += data[i * 4 + c];
    if (sum[3] == 0)
        return {1, 1, 1, 1};
    // The colour bytes are premultiplied, so dividing by the alpha sum weights by opacity: one
    // opaque red pixel and one clear one give 255 / 255 = 1, full red, not half.
    const auto part = [&](int c) { return std::min(1.0, double(sum[c]) / double(sum[3])); };
    return {part(0), part(1), part(2), 1};
}

} // namespace Kadrel
