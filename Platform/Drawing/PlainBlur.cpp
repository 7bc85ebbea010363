#include "Platform/Drawing/PlainBlur.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Platform {
namespace {

// Above this radius the blur runs on a copy scaled down so that the radius
// there is about this size. On the icon's 1024 px canvas a blur of radius 26
// takes about 12 ms so, against 80-160 ms worked out at full size (one core,
// the machine at load 30); the icon has six such blurs.
constexpr qreal kDirectRadius = 3.0;

// A division by the box's width as a multiplication, with 16 bits of
// fraction: at most one level off a true division for the widths used here.
struct Mean {
    explicit Mean(int size) : inverse((65536u + std::uint32_t(size) / 2) / std::uint32_t(size)) {}
    uchar operator()(int sum) const { return uchar((std::uint32_t(sum) * inverse + 32768u) >> 16); }
    std::uint32_t inverse;
};

// One box blur along each row: every sample becomes the mean of `size`
// samples of its row, the window starting `lead` samples before it; samples
// beyond the row are zero (clear, in premultiplied pixels).
void boxRows(const QImage& in, QImage& out, int bytesPerPixel, int size, int lead)
{
    const int width = in.width();
    const Mean mean(size);
    for (int y = 0; y < in.height(); ++y) {
        const uchar* from = in.constScanLine(y);
        uchar* to = out.scanLine(y);
        int sums[4] = {0, 0, 0, 0};
        for (int x = 0; x < std::min(size - lead, width); ++x)
            for (int c = 0; c < bytesPerPixel; ++c)
                sums[c] += from[x * bytesPerPixel + c];
        for (int x = 0; x < width; ++x) {
            const int entering = x - lead + size;
            const int leaving = x - lead;
            for (int c = 0; c < bytesPerPixel; ++c) {
                to[x * bytesPerPixel + c] = mean(sums[c]);
                if (entering < width)
                    sums[c] += from[entering * bytesPerPixel + c];
                if (leaving >= 0)
                    sums[c] -= from[leaving * bytesPerPixel + c];
            }
        }
    }
}

// The same down each column, a whole row at a time.
void boxColumns(const QImage& in, QImage& out, int bytesPerPixel, int size, int lead)
{
    const int height = in.height();
    const int samples = in.width() * bytesPerPixel;
    const Mean mean(size);
    std::vector<int> sums(size_t(samples), 0);
    const auto add = [&](int y, int sign) {
        if (y < 0 || y >= height)
            return;
        const uchar* row = in.constScanLine(y);
        for (int i = 0; i < samples; ++i)
            sums[i] += sign * row[i];
    };
    for (int y = -lead; y < size - lead; ++y)
        add(y, 1);
    for (int y = 0; y < height; ++y) {
        uchar* to = out.scanLine(y);
        for (int i = 0; i < samples; ++i)
            to[i] = mean(sums[i]);
        add(y - lead + size, 1);
        add(y - lead, -1);
    }
}

// Three centred boxes of odd widths in each direction, whose spreads add up
// to the Gaussian's: the narrower width w, or w + 2 for the last ones.
QImage boxes(const QImage& source, qreal radius)
{
    const double variance = radius * radius;
    int w = int(std::floor(std::sqrt(4 * variance + 1)));
    if (w % 2 == 0)
        --w;
    const int narrow = int(std::lround((12 * variance - 3.0 * w * w - 12.0 * w - 9) / (-4.0 * w - 4)));
    if (w == 1 && narrow >= 3)
        return source;
    int sizes[3];
    for (int box = 0; box < 3; ++box)
        sizes[box] = box < narrow ? w : w + 2;

    const int bytesPerPixel = source.depth() / 8;
    // The boxes work in a clear margin as wide as all three reach: what the
    // first spreads beyond the picture's edges comes back with the next, as
    // one Gaussian over a clear world would give it.
    const int margin = (sizes[0] + sizes[1] + sizes[2]) / 2 + 1;
    QImage a(source.width() + 2 * margin, source.height() + 2 * margin, source.format());
    a.fill(0);
    for (int y = 0; y < source.height(); ++y)
        std::memcpy(a.scanLine(y + margin) + margin * bytesPerPixel, source.constScanLine(y),
                    size_t(source.width()) * bytesPerPixel);
    QImage b(a.size(), a.format());
    for (const int size : sizes) {
        boxRows(a, b, bytesPerPixel, size, size / 2);
        std::swap(a, b);
    }
    for (const int size : sizes) {
        boxColumns(a, b, bytesPerPixel, size, size / 2);
        std::swap(a, b);
    }
    return a.copy(margin, margin, source.width(), source.height());
}

} // namespace

QImage PlainBlur::gaussian(const QImage& image, qreal radius)
{
    if (image.isNull() || !(radius > 0))
        return image;
    const QImage source =
        image.format() == QImage::Format_Alpha8 ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage result;
    if (radius <= kDirectRadius) {
        result = boxes(source, radius);
    } else {
        // Worked out on a copy scaled down by whole steps and scaled back: a
        // wide Gaussian leaves no detail to lose. Whole steps across, so that
        // scaling down and back up lines up exactly; the blur itself works in
        // a clear margin of its own.
        const int step = int(std::floor(radius / kDirectRadius));
        const int wide = (source.width() + step - 1) / step * step;
        const int high = (source.height() + step - 1) / step * step;
        QImage whole = source;
        if (wide != source.width() || high != source.height()) {
            whole = QImage(wide, high, source.format());
            whole.fill(0);
            const int bytesPerPixel = source.depth() / 8;
            for (int y = 0; y < source.height(); ++y)
                std::memcpy(whole.scanLine(y), source.constScanLine(y), size_t(source.width()) * bytesPerPixel);
        }
        const QImage small = whole.scaled(wide / step, high / step, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .convertToFormat(source.format());
        result = boxes(small, radius / step)
                     .scaled(wide, high, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .convertToFormat(source.format());
        if (result.size() != source.size())
            result = result.copy(0, 0, source.width(), source.height());
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

} // namespace Platform
