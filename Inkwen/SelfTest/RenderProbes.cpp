/*
 * Makes test pictures, renders single marks on them and measures which pixels changed. The path is
 * picture to renderMark, which hands back the render with the normalized original, then
 * changedBox, which turns the pair into a rectangle. checkDrawsInPlace holds that rectangle
 * against the mark's own paint bounds, while marksDrawNothing wants no rectangle at all. Bitmaps
 * are read as four bytes a pixel with no padding between rows.
 */
#include "Inkwen/SelfTest/RenderProbes.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Model/Document.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Inkwen::SelfTest {

// The noise depends on nothing but the coordinates, so two calls with the same size give the same
// picture and renders can be compared byte for byte.
std::optional<QImage> noisePicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Filling with 255 also sets the alpha bytes, which the channel loop below never touches.
    bitmap.bytes.assign(size_t(width) * size_t(height) * 4, 255);
    // One seed per colour channel, so the three channels do not simply repeat one bit and give a
    // black and white picture.
    static constexpr std::uint32_t channelSeeds[3] = {0x4F9FFB7u, 0x9F3FF6Eu, 0xEEDFF25u};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps on overflow, which keeps the hash well defined for large
            // coordinates.
            const std::uint32_t h = (std::uint32_t(x) * 73856093u) ^ (std::uint32_t(y) * 19349663u);
            std::uint8_t* pixel = bitmap.bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c) {
                std::uint32_t v = h ^ channelSeeds[c];
                v ^= v >> 13;
                v *= 0x5BD1E995u;
                v ^= v >> 15;
                // The lowest bit of the mixed value decides between the two extremes.
                pixel[c] = (v & 1u) ? 255 : 0;
            }
        }
    }
    return bitmap.makeImage();
}

std::optional<QRect> changedBox(const Bitmap& a, const Bitmap& b)
{
    if (a.width != b.width || a.height != b.height)
        return QRect(0, 0, int(a.width), int(a.height));
    // The limits start inverted, so the first differing pixel sets all four, and a maxX still at
    // -1 afterwards means nothing differed.
    qint64 minX = a.width, minY = a.height, maxX = -1, maxY = -1;
    for (qint64 y = 0; y < a.height; ++y) {
        const std::uint8_t* rowA = a.bytes.data() + size_t(y * a.width * 4);
        const std::uint8_t* rowB = b.bytes.data() + size_t(y * b.width * 4);
        for (qint64 x = 0; x < a.width; ++x) {
            if (std::equal(rowA + x * 4, rowA + x * 4 + 4, rowB + x * 4))
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0)
        return std::nullopt;
    // Both ends are inclusive, hence the + 1: a single change at (3, 5) gives a box at (3, 5) of
    // size 1 × 1.
    return QRect(int(minX), int(minY), int(maxX - minX + 1), int(maxY - minY + 1));
}

std::optional<std::pair<Bitmap, Bitmap>> renderMark(const Mark& mark, const QImage& picture, double unit)
{
    // The normalized image serves both as the document's picture and as the original to compare
    // with, so changes made by normalizing are not mistaken for drawing.
    const auto normal = Picture::normalizedImage(picture);
    if (!normal)
        return std::nullopt;
    // A unit of 1.4 becomes 1, 0.2 rounds to 0 and is raised to 1, and 5 is held to 3.
    Document document(Picture{Picture::nextID(), *normal, std::clamp(std::round(unit), 1.0, 3.0), true});
    document.add(mark);
    PatchCache patches;
    const QImage render = document.sheet().render(patches);
    if (render.isNull())
        return std::nullopt;
    auto rendered = Bitmap::from(render);
    auto original = Bitmap::from(*normal);
    if (!rendered || !original)
        return std::nullopt;
    return std::make_pair(std::move(*rendered), std::move(*original));
}

std::optional<Bitmap> checkDrawsInPlace(CheckRecorder& recorder, const QString& label, const Mark& mark,
                                        const QImage& picture, double unit, double slack, double share)
{
    const auto pair = renderMark(mark, picture, unit);
    // A failed render and a render without changes both end up as no box, and so record the same
    // failure.
    const auto box = pair ? changedBox(pair->first, pair->second) : std::nullopt;
    if (!box) {
        recorder.check(QStringLiteral("draw: ") + label + QStringLiteral(" changes the picture"), false,
                       [] { return QStringLiteral("nothing changed"); });
        return std::nullopt;
    }
    // The bounds use the unit as passed while renderMark rounds it, so the two agree for units of
    // 1, 2 or 3.
    const QRectF paint = mark.paintBounds(unit);
    const QRectF changed(*box);
    const bool inside = paint.adjusted(-slack, -slack, slack, slack).contains(changed);
    // The 2 pixels allow for edges: with a share of 0.9 and bounds 100 wide, a change 88 wide is
    // enough.
    const bool fills = changed.width() >= share * paint.width() - 2 && changed.height() >= share * paint.height() - 2;
    const bool size = pair->first.width == 400 && pair->first.height == 300;
    recorder.check(QStringLiteral("draw: ") + label + QStringLiteral(" changes pixels where it is and nowhere else"),
                   inside && fills && size, [&] {
                       return QStringLiteral("changed ") + describeRect(changed) + QStringLiteral(", should be within ") +
                              describeRect(paint);
                   });
    // The render is returned even when the check above failed, so a caller must not take a value
    // as a pass.
    return pair->first;
}

int digitInk(int step, const Bitmap& bitmap)
{
    int count = 0;
    for (qint64 y = 93; y <= 106; ++y) {
        // The window is 14 × 14 pixels around the disc's centre: step 0 covers columns 23 to 36
        // and step 2 covers 83 to 96, so the count is at most 196.
        for (qint64 x = 30 * step + 23; x <= 30 * step + 36; ++x) {
            // Coordinates past the edge read the nearest edge pixel, which can then be counted
            // more than once. The bitmap must not be empty.
            const auto p = bitmap.pixel(std::clamp<qint64>(x, 0, bitmap.width - 1), std::min<qint64>(y, bitmap.height - 1));
            if (p[0] > 214 && p[1] > 214 && p[2] > 214 && p[3] > 252)
                ++count;
        }
    }
    return count;
}

bool marksDrawNothing(const QList<Mark>& marks, const QImage& picture)
{
    for (const Mark& mark : marks) {
        const auto pair = renderMark(mark, picture, 1);
        // A mark that could not be rendered counts as a failure, not as having drawn nothing. An
        // empty list gives true.
        if (!pair || changedBox(pair->first, pair->second))
            return false;
    }
    return true;
}

QString describeRect(const QRectF& rect)
{
    using ToolKit::ValueText;
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(ValueText::decimal(rect.x()), ValueText::decimal(rect.y()), ValueText::decimal(rect.width()),
             ValueText::decimal(rect.height()));
}

QString describePixel(const std::array<std::uint8_t, 4>& pixel)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(pixel[0]).arg(pixel[1]).arg(pixel[2]).arg(pixel[3]);
}

} // namespace Inkwen::SelfTest
