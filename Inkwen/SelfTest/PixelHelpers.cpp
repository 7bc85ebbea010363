/*
 * Makes pictures with known pixels and measures what rendering does to them, for checks that need
 * a number or a yes or no. Some helpers work straight on RGBA bytes, some cut a rectangle into
 * strips to be compared, and two go further: one renders a blur to measure its width, the other
 * runs an empty editor through export and save. Nothing is kept between calls.
 */
#include "Inkwen/SelfTest/PixelHelpers.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Picture/Picture.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/RenderProbes.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Platform/Image/UprightDecode.h"

#include <QSet>
#include <algorithm>

namespace Inkwen::SelfTest {

qint64 sameColourCount(qint64 width, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b,
                       const QRectF& rect)
{
    // Truncation drops fractions: a right edge of 60.7 becomes 60, and the last column compared is
    // 59.
    const qint64 x0 = qint64(rect.left()), x1 = qint64(rect.right());
    const qint64 y0 = qint64(rect.top()), y1 = qint64(rect.bottom());
    qint64 count = 0;
    for (qint64 y = y0; y < y1; ++y) {
        for (qint64 x = x0; x < x1; ++x) {
            // In a picture 400 wide, pixel (10, 2) starts at byte (2 × 400 + 10) × 4 = 3,240.
            const size_t i = size_t((y * width + x) * 4);
            if (i + 3 >= a.size() || i + 3 >= b.size())
                continue;
            if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2])
                ++count;
        }
    }
    return count;
}

bool noneUnchanged(const QList<QRectF>& rects, qint64 width, const std::vector<std::uint8_t>& a,
                   const std::vector<std::uint8_t>& b)
{
    return std::all_of(rects.begin(), rects.end(), [&](const QRectF& r) { return sameColourCount(width, a, b, r) == 0; });
}

std::optional<QImage> halfBlackPicture(int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    Bitmap bitmap;
    bitmap.width = width;
    bitmap.height = height;
    // Filling with 255 makes every pixel white and opaque at once, so the loop has only to blacken
    // colours and never touches alpha.
    bitmap.bytes.assign(size_t(width) * size_t(height) * 4, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x) {
            std::uint8_t* p = bitmap.bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = p[1] = p[2] = 0;
        }
    return bitmap.makeImage();
}

std::optional<int> smear(int height)
{
    const auto picture = halfBlackPicture(800, 400);
    if (!picture)
        return std::nullopt;
    // The region runs from x = 100 to 700, so the sharp edge at x = 400 is in its middle with 300
    // px on either side.
    const auto pair = renderMark(plainMark(MarkKind::blur, {QPointF(100, 20), QPointF(700, 20 + height)}), *picture, 1);
    if (!pair)
        return std::nullopt;
    const Bitmap& b = pair->first;
    // Measures along the middle row of the region: a height of 40 gives row 40. The limit keeps a
    // tall region inside the picture, where a height of 800 would ask for row 420 of 400.
    const qint64 row = std::min<qint64>(20 + height / 2, b.height - 1);
    int count = 0;
    for (qint64 x = 100; x < 700; ++x) {
        const int red = b.pixel(x, row)[0];
        // Counts only clear greys, leaving out roughly the darkest and lightest tenth of the
        // range, so faint tails of the blur don't widen the band.
        if (red >= 26 && red <= 229)
            ++count;
    }
    return count;
}

std::optional<Decoded> decode(const QByteArray& data)
{
    const auto decoded = Platform::UprightDecode::data(data, Picture::pixelLimit);
    if (!decoded || decoded->image.isNull())
        return std::nullopt;
    return Decoded{decoded->image, decoded->dpi};
}

bool nothingToSaveOrCopy(const QUrl& saveTo)
{
    Editor editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    if (auto job = editor.makeExportJob()) {
        if (!job->sheet.render(*job->patches).isNull())
            return false;
    }
    if (editor.makeExportJob())
        return false;
    const auto result = editor.save(saveTo, ExportFormat::png);
    // This is null when the save returned anything but an error, so a save that succeeds with no
    // picture counts as a failure here.
    const auto* error = std::get_if<SaveError>(&result);
    if (!error || error->kind != SaveError::Kind::couldNotEncode)
        return false;
    return !editor.document() || !editor.hasUnsavedChanges();
}

QList<QRectF> edgeStrips(const QRectF& r)
{
    // The strips overlap, so each corner pixel is in two of them. For a rectangle at (10, 20) of
    // 30 × 40, the bottom strip is row 59 and the right one column 39.
    return {QRectF(r.left(), r.top(), r.width(), 1), QRectF(r.left(), r.bottom() - 1, r.width(), 1),
            QRectF(r.left(), r.top(), 1, r.height()), QRectF(r.right() - 1, r.top(), 1, r.height())};
}

QList<QRectF> ringAround(const QRectF& r, int width, int height)
{
    const QRectF picture(0, 0, width, height);
    QList<QRectF> ring;
    for (const QRectF& band : {QRectF(r.left(), r.top() - 2, r.width(), 2), QRectF(r.left(), r.bottom(), r.width(), 2),
                               QRectF(r.left() - 2, r.top(), 2, r.height()), QRectF(r.right(), r.top(), 2, r.height())}) {
        // A rectangle against the picture's edge has no band on that side, and the empty piece is
        // dropped. The diagonal corners of the ring belong to no band.
        const QRectF inside = band.intersected(picture);
        if (!inside.isEmpty())
            ring.append(inside);
    }
    return ring;
}

std::optional<QRectF> differingRect(const Bitmap& a, const Bitmap& b)
{
    const auto box = changedBox(a, b);
    if (!box)
        return std::nullopt;
    return QRectF(*box);
}

std::vector<qint64> blockSizes(const std::vector<qint64>& cuts)
{
    std::vector<qint64> sizes;
    // Starts at the second cut: 0, 16, 40 gives 16 and 24, and fewer than two cuts give no sizes.
    for (size_t i = 1; i < cuts.size(); ++i)
        sizes.push_back(cuts[i] - cuts[i - 1]);
    return sizes;
}

int firstBlockRed(const Bitmap& bitmap)
{
    int sum = 0;
    for (int y = 80; y < 104; ++y)
        for (int x = 100; x < 125; ++x)
            sum += bitmap.pixel(x, y)[0];
    // Adding half of the 600 pixels rounds to the nearest whole number: a sum of 60,300, an
    // average of 100.5, gives 101.
    return (sum + 300) / 600;
}

int colourCount(const QList<std::array<std::uint8_t, 4>>& pixels)
{
    QSet<quint32> colours;
    // Packs each colour into one number, so (1, 2, 3) becomes 0x010203 and equal colours fall
    // together in the set. Alpha is left out.
    for (const auto& p : pixels)
        colours.insert(quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2]);
    return int(colours.size());
}

} // namespace Inkwen::SelfTest
