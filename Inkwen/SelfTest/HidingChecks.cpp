/*
 * Proves that pixelated and blurred regions really replace what lies under them, by rendering
 * marks over a noise picture and comparing the result with the original pixel by pixel. The entry
 * function builds the picture and its readable bitmap once and stops with a failed check if that
 * can't be done. A helper struct then carries both through a series of const methods, which make
 * their own renders, documents or editors and so don't depend on one another's results. Within the
 * pointer checks order does matter, as the second drag moves the region drawn by the first.
 */
#include "Inkwen/SelfTest/HidingChecks.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/PatchFilters.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Model/Document.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/PixelHelpers.h"
#include "Inkwen/SelfTest/RenderProbes.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "ToolKit/SelfTest/ValueText.h"

#include <algorithm>

namespace Inkwen::SelfTest {
namespace {

// Covers x from 100 up to 300 and y from 80 up to 200 in the 400 × 300 picture, which leaves room
// for a ring of untouched pixels on all sides. Its size also gives pixelation even blocks, 8 × 25
// across and 5 × 24 down.
const QRectF region(100, 80, 200, 120);

// Filled by position in hidingChecks, so the order of the first three fields matters. The bitmap
// must be made from the same picture, since renders of the one are compared with the other.
struct Hider {
    CheckRecorder& recorder;
    QImage picture;
    Bitmap original;

    // Renders one mark at scale 1, so mark coordinates are picture pixels. The result is empty
    // when rendering fails; perKind records that as a failed check, while the other methods go on
    // only when there is a bitmap.
    std::optional<Bitmap> render(MarkKind kind, QPointF from, QPointF to) const
    {
        const auto pair = renderMark(plainMark(kind, {from, to}), picture, 1);
        if (!pair)
            return std::nullopt;
        return pair->first;
    }
    // Used in both directions: 0 means the whole rectangle was changed, and a count equal to its
    // area means none of it was. The original's width serves for both byte buffers, so the render
    // must have the picture's dimensions.
    qint64 unchanged(const Bitmap& rendered, const QRectF& rect) const
    {
        return sameColourCount(original.width, rendered.bytes, original.bytes, rect);
    }

    void perKind(MarkKind kind, const QString& name) const;
    void pixelation() const;
    void blurring() const;
    void regions() const;
    void pointer() const;
    void beneathAndAbove() const;
    void cache() const;
};

// Checks one kind of hiding from both sides: nothing of the original survives inside the region,
// and nothing outside it is touched.
void Hider::perKind(MarkKind kind, const QString& name) const
{
    const auto b = render(kind, region.topLeft(), region.bottomRight());
    if (!b) {
        recorder.check(QStringLiteral("hide: ") + name + QStringLiteral(" renders"), false);
        return;
    }
    const qint64 left = unchanged(*b, region);
    recorder.check(QStringLiteral("hide: %1 leaves no pixel of the original anywhere in the region (%2 checked)")
                       .arg(name)
                       .arg(qint64(region.width() * region.height())),
                   left == 0, [&] { return QStringLiteral("%1 unchanged").arg(left); });
    // Counted strip by strip, so the detail text shows which edge let original pixels through.
    QList<qint64> edges;
    for (const QRectF& strip : edgeStrips(region))
        edges.append(unchanged(*b, strip));
    recorder.check(QStringLiteral("hide: ") + name + QStringLiteral(" leaves none along any of the region's four edges"),
                   edges == QList<qint64>{0, 0, 0, 0}, [&] { return ToolKit::ValueText::of(edges); });
    // Catches a region that is a pixel too large or too small. An empty result compares unequal to
    // the region, so it fails too.
    const auto differing = differingRect(*b, original);
    recorder.check(QStringLiteral("hide: ") + name + QStringLiteral(" changes exactly the region, to the pixel"),
                   differing == region, [&] { return describeOptionalRect(differing); });
    // Here the count must equal each strip's area: a single altered pixel next to the region is a
    // failure. The 400 and 300 are the picture's size.
    const QList<QRectF> ring = ringAround(region, 400, 300);
    recorder.check(QStringLiteral("hide: ") + name + QStringLiteral(" leaves every pixel just outside the region exactly as it was"),
                   std::all_of(ring.begin(), ring.end(),
                               [&](const QRectF& s) { return unchanged(*b, s) == qint64(s.width() * s.height()); }));
    // Averaging noise pulls colours towards the middle, so channels must stay within 40 to 215,
    // and alpha must be 255 or the original could show through. Both loops end at the first pixel
    // that fails.
    bool opaque = true;
    for (int y = 80; y < 200 && opaque; ++y)
        for (int x = 100; x < 300 && opaque; ++x) {
            const auto p = b->pixel(x, y);
            opaque = p[3] == 255 && std::all_of(p.begin(), p.begin() + 3, [](std::uint8_t c) { return c >= 40 && c <= 215; });
        }
    recorder.check(QStringLiteral("hide: ") + name +
                       QStringLiteral(" replaces the pixels with opaque averages, not a see-through layer over them"),
                   opaque);
}

void Hider::pixelation() const
{
    // The limits are in points and the results in pixels, so at scale 2 the smallest block is 14 ×
    // 2 = 28 and the largest 36 × 2 = 72. The 200 × 120 region falls between the limits with 24.
    recorder.check(QStringLiteral("hide: pixelation blocks are at least 14 points, bigger for a bigger region, and never more than 36"),
                   PatchFilters::blockSize(200, 24, 1) == 14 && PatchFilters::blockSize(200, 24, 2) == 28 &&
                       PatchFilters::blockSize(200, 120, 1) == 24 && PatchFilters::blockSize(2000, 1200, 1) == 36 &&
                       PatchFilters::blockSize(2000, 1200, 2) == 72);
    // A block size of 24 is only a target: 200 px don't divide by it, so the width becomes 8
    // blocks of 25, while 120 px make exactly 5 of 24.
    if (const auto b = render(MarkKind::pixelate, region.topLeft(), region.bottomRight())) {
        bool flat = true;
        QList<std::array<std::uint8_t, 4>> origins;
        for (int v = 0; v < 5; ++v)
            for (int u = 0; u < 8; ++u) {
                const int x = 100 + 25 * u, y = 80 + 24 * v;
                const auto origin = b->pixel(x, y);
                origins.append(origin);
                // The other three corners and a point near the middle stand for the whole block.
                // The largest offsets are 24 and 23, one less than the block's width and height;
                // one more would read the next block.
                for (const QPoint offset : {QPoint(24, 0), QPoint(0, 23), QPoint(24, 23), QPoint(12, 12)})
                    flat = flat && b->pixel(x + offset.x(), y + offset.y()) == origin;
            }
        // There are 40 blocks, and two may share a colour by chance. Asking for at least 21
        // different ones still rules out a region filled with a single colour, which would pass
        // the flatness test.
        const int colours = colourCount(origins);
        recorder.check(QStringLiteral("hide: each pixelation block is one flat colour, in 8 × 5 blocks of 25 × 24 px"),
                       flat && colours >= 21 && colours <= 40, [&] { return QStringLiteral("%1 colours").arg(colours); });
        // Works out the first block's average red from the original's pixels and expects it
        // exactly, with no tolerance for rounding.
        const int average = firstBlockRed(original);
        const int rendered = b->pixel(100, 80)[0];
        recorder.check(QStringLiteral("hide: a block's colour is the average of the pixels it replaced"), rendered == average,
                       [&] { return QStringLiteral("%1 vs %2").arg(rendered).arg(average); });
    }
    // A length to divide and the block size to aim for, both in pixels.
    struct Cut {
        qint64 length, block;
    };
    // Mixes lengths that fit badly with ones shorter than a block. For 29 px at 28, blocks of 28
    // and 1 would leave a sliver, and 14 and 15 fall below the minimum of 18, so only one block of
    // 29 can pass.
    for (const Cut c : {Cut{200, 24}, Cut{100, 24}, Cut{37, 14}, Cut{29, 28}, Cut{5, 14}, Cut{4, 36}, Cut{1000, 36}, Cut{53, 14}}) {
        const std::vector<qint64> cuts = PatchFilters::cellEdgesForBlock(c.length, c.block);
        const std::vector<qint64> sizes = blockSizes(cuts);
        const qint64 smallest = sizes.empty() ? 0 : *std::min_element(sizes.begin(), sizes.end());
        const qint64 largest = sizes.empty() ? 0 : *std::max_element(sizes.begin(), sizes.end());
        // Cuts must run from 0 to the full length, with sizes at most 1 px apart and no block
        // under two thirds of the target. A length shorter than that counts as its own minimum: 5
        // px at 14 may be one block of 5. The emptiness test has to come before front and back,
        // which need an element.
        const bool passed = !cuts.empty() && cuts.front() == 0 && cuts.back() == c.length && !sizes.empty() &&
                            smallest >= std::min(2 * c.block / 3, c.length) && largest - smallest < 2;
        recorder.check(QStringLiteral("hide: %1 px in blocks of about %2 has no sliver left over (%3 blocks of %4–%5 px)")
                           .arg(c.length)
                           .arg(c.block)
                           .arg(qint64(sizes.size()))
                           .arg(smallest)
                           .arg(largest),
                       passed);
    }
    // If this 4 × 4 region were cut into one-pixel blocks, each average would be the original
    // pixel itself. Corners that match each other and no unchanged pixels show that it was
    // averaged as a whole.
    if (const auto b = render(MarkKind::pixelate, QPointF(50, 50), QPointF(54, 54))) {
        const QRectF tiny(50, 50, 4, 4);
        recorder.check(QStringLiteral("hide: the smallest region there can be (4 × 4 px) is a single flat block, not sixteen "
                                      "original pixels"),
                       unchanged(*b, tiny) == 0 && b->pixel(53, 53) == b->pixel(50, 50) && b->pixel(50, 53) == b->pixel(50, 50) &&
                           differingRect(*b, original) == tiny);
    }
}

void Hider::blurring() const
{
    // A 20 × 20 region gets the minimum of 12 and 600 × 600 the maximum of 48, which doubles to 96
    // px at scale 2; 200 × 120 lies between them with 24.
    const QList<double> rule{PatchFilters::blurRadius(20, 20, 1), PatchFilters::blurRadius(200, 120, 1),
                             PatchFilters::blurRadius(600, 600, 1), PatchFilters::blurRadius(600, 600, 2)};
    recorder.check(QStringLiteral("hide: a blur spreads at least 12 points, wider for a bigger region, and at most 48"),
                   rule == QList<double>{12, 24, 48, 96}, [&] { return ToolKit::ValueText::of(rule); });
    // Only the height varies. Equal neighbours are allowed, because the limits flatten the curve
    // at both ends, but the last radius must exceed the first so that a constant can't pass.
    QList<double> radii;
    for (const qint64 height : {40, 80, 120, 160, 200, 240})
        radii.append(PatchFilters::blurRadius(600, height, 1));
    recorder.check(QStringLiteral("hide: the blur's radius never shrinks as the region grows"),
                   std::is_sorted(radii.begin(), radii.end()) && radii.first() < radii.last(),
                   [&] { return ToolKit::ValueText::of(radii); });
    // Measures real output instead of trusting the radius rule alone. Each larger region must
    // smear more than one and a half times as far as the one before: with 20 px at 40, the smear
    // at 120 has to exceed 30. A missing measurement counts as a failure.
    const auto s40 = smear(40), s120 = smear(120), s240 = smear(240);
    if (!s40 || !s120 || !s240) {
        recorder.check(QStringLiteral("hide: the blur can be measured"), false);
    } else {
        recorder.check(QStringLiteral("hide: measured on a sharp edge, a bigger region is blurred more (%1, %2 and %3 px of smear)")
                           .arg(*s40)
                           .arg(*s120)
                           .arg(*s240),
                       *s40 >= 20 && 3 * *s40 / 2 < *s120 && 3 * *s120 / 2 < *s240);
    }
    // Compares red with the pixel to the left. The x loop starts at 101 so that x − 1 stays inside
    // the region; starting at 100 would measure the sharp step at its edge.
    if (const auto b = render(MarkKind::blur, region.topLeft(), region.bottomRight())) {
        int largest = 0;
        for (int y = 80; y <= 199; ++y)
            for (int x = 101; x <= 299; ++x)
                largest = std::max(largest, std::abs(int(b->pixel(x, y)[0]) - int(b->pixel(x - 1, y)[0])));
        recorder.check(QStringLiteral("hide: a blur is smooth: no pixel differs from its neighbour by more than a shade or two"),
                       largest < 4, [&] { return QStringLiteral("largest step %1").arg(largest); });
    }
    // Any red above 0 would mean that white from beyond the region was mixed in. Steps of 7 keep
    // the sampling cheap and still end at (377, 195), close to the region's far corner at (380,
    // 200).
    if (const auto half = halfBlackPicture(800, 400)) {
        if (const auto pair = renderMark(plainMark(MarkKind::blur, {QPointF(20, 20), QPointF(380, 200)}), *half, 1)) {
            bool black = true;
            for (int y = 20; y <= 195; y += 7)
                for (int x = 20; x <= 377; x += 7)
                    black = black && pair->first.pixel(x, y)[0] == 0;
            recorder.check(QStringLiteral("hide: a blur takes nothing from outside its region (beside a white half, a black "
                                          "region stays black)"),
                           black);
        }
    }
}

void Hider::regions() const
{
    // Edges must round outwards: x from 100.4 to 250.2 touches pixels 100 to 250, which is 151
    // columns, and y from 80.6 to 150.3 touches 80 to 150, which is 71 rows.
    if (const auto b = render(MarkKind::blur, QPointF(100.4, 80.6), QPointF(250.2, 150.3))) {
        const auto differing = differingRect(*b, original);
        const QRectF touched(100, 80, 151, 71);
        recorder.check(QStringLiteral("hide: a region with edges between pixels hides every pixel it touches; none is left half covered"),
                       differing == touched && unchanged(*b, touched) == 0 &&
                           noneUnchanged(edgeStrips(touched), original.width, b->bytes, original.bytes));
    }
    // Only the part inside the picture can show: from (−40, −30) to (60, 50), that is 60 × 50 px
    // at the origin.
    if (const auto b = render(MarkKind::pixelate, QPointF(-40, -30), QPointF(60, 50))) {
        const QRectF corner(0, 0, 60, 50);
        recorder.check(QStringLiteral("hide: a region hanging over the picture's corner hides right up to both edges"),
                       differingRect(*b, original) == corner && unchanged(*b, corner) == 0);
    }
    if (const auto b = render(MarkKind::blur, QPointF(0, 0), QPointF(400, 300)))
        recorder.check(QStringLiteral("hide: the whole picture can be hidden, edge to edge"), unchanged(*b, QRectF(0, 0, 400, 300)) == 0);
}

// The selected mark's rectangle and a render of the editor's picture.
std::optional<std::pair<QRectF, Bitmap>> selectedAndRendered(Editor& editor)
{
    const auto mark = editor.selectedMark();
    auto job = editor.makeExportJob();
    // An empty result covers a missing selection, a missing export job and, further down, a render
    // that can't be read, so callers have a single case to handle.
    if (!mark || !job)
        return std::nullopt;
    const auto bitmap = Bitmap::from(job->sheet.render(*job->patches));
    if (!bitmap)
        return std::nullopt;
    return std::make_pair(mark->rect(), *bitmap);
}

// Goes through the real editor, tools and export job, so it also covers snapping and moving, which
// the directly built marks bypass.
void Hider::pointer() const
{
    const auto editor = makeTestEditor(picture, 2, std::make_shared<MemoryStore>());
    chooseTool(*editor, EditorTool::pixelate);
    // The start is 5 px from the left edge and the end 4 px from the bottom. Both must be pulled
    // onto the edge, giving x = 0 and a height of 300 − 120 = 180.
    stroke(*editor, QPointF(5, 120), QPointF(90, 296));
    const auto drawn = selectedAndRendered(*editor);
    if (!drawn) {
        recorder.check(QStringLiteral("hide: a region can be drawn with the pointer"), false);
    } else {
        const auto& [rect, b] = *drawn;
        recorder.check(QStringLiteral("hide: drawn with the pointer 5 px from the left edge and 4 from the bottom, the region runs to both edges"),
                       rect == QRectF(0, 120, 90, 180) && unchanged(b, rect) == 0 && unchanged(b, QRectF(0, 120, 1, 180)) == 0 &&
                           unchanged(b, QRectF(0, 299, 90, 1)) == 0,
                       [&] { return describeRect(rect); });
    }
    // Needs the region drawn above: (40, 200) lies inside it, so the drag moves it. The pointer
    // travels 350 right and 180 up, but the region keeps its size and stops at the picture's
    // edges, at x = 400 − 90 = 310 and y = 0. As only the new rectangle may differ from the
    // original, the old place must show the picture again.
    editor->pick(EditorTool::select);
    stroke(*editor, QPointF(40, 200), QPointF(390, 20));
    if (const auto moved = selectedAndRendered(*editor)) {
        const auto& [rect, b] = *moved;
        recorder.check(QStringLiteral("hide: moved, the region hides where it now is and nothing where it was"),
                       rect == QRectF(310, 0, 90, 180) && differingRect(b, original) == rect && unchanged(b, rect) == 0,
                       [&] { return describeRect(rect); });
    }
}

void Hider::beneathAndAbove() const
{
    // Marks stack in the order they are added: the box, the pixelated region over it, then the
    // line on top. Swapping the calls would change what the check proves.
    Document document(Picture{Picture::nextID(), picture, 1, true});
    Mark box = plainMark(MarkKind::rectangle, {QPointF(120, 100), QPointF(180, 140)});
    // The pixel tested later, (150, 120), is the middle of the box, which an outline alone
    // wouldn't paint.
    box.style.filled = true;
    document.add(box);
    document.add(plainMark(MarkKind::pixelate, {region.topLeft(), region.bottomRight()}));
    Mark line = plainMark(MarkKind::line, {QPointF(90, 180), QPointF(310, 180)});
    line.style.color = MarkColor::blue;
    line.style.thickness = Thickness::thick;
    document.add(line);
    PatchCache patches;
    const auto b = Bitmap::from(document.sheet().render(patches));
    if (!b)
        return;
    // The box's own colour must be gone by a margin of 30, while the line inside the region must
    // match its blue to within 2, so it can't have been averaged in.
    recorder.check(QStringLiteral("hide: a hidden region covers a mark beneath it, and a mark drawn over it stays sharp"),
                   !nearColour(b->pixel(150, 120), 255, 59, 48, 30) && nearColour(b->pixel(200, 180), 0, 122, 255, 2) &&
                       unchanged(*b, region) == 0);
}

void Hider::cache() const
{
    PatchCache patches;
    const qint64 p = Picture::nextID();
    // Repeats one request unchanged, then varies one part of it at a time: kind, place and
    // picture. Only the exact repeat may return the same pixels; sharing any other would show the
    // wrong patch.
    const auto k = patches.patch(MarkKind::blur, p, picture, 1, region);
    const auto k2 = patches.patch(MarkKind::blur, p, picture, 1, region);
    const auto x = patches.patch(MarkKind::pixelate, p, picture, 1, region);
    const auto y = patches.patch(MarkKind::blur, p, picture, 1, region.translated(10, 0));
    const qint64 other = Picture::nextID();
    const auto z = patches.patch(MarkKind::blur, other, picture, 1, region);
    // The same object is the same shared pixels: one cache key.
    const auto key = [](const std::optional<QImage>& i) { return i ? i->cacheKey() : qint64(-1); };
    recorder.check(QStringLiteral("hide: the pixels made for a region are kept and reused, per picture, kind and place"),
                   k && k2 && key(k) == key(k2) && x && key(x) != key(k) && key(y) != key(k) && key(z) != key(k) &&
                       k->width() == 200 && k->height() == 120);
    // Each step of j gives a different rectangle and so a new entry, enough to push the first blur
    // out. Asking for it again must then produce a new image, with a new cache key. If the cache
    // is made larger, this count has to grow with it.
    for (int j = 0; j < 60; ++j)
        patches.patch(MarkKind::pixelate, p, picture, 1, QRectF(j, 0, 20, 20));
    const auto w = patches.patch(MarkKind::blur, p, picture, 1, region);
    recorder.check(QStringLiteral("hide: …and not kept for ever"), w && key(w) != key(k));
}

} // namespace

void hidingChecks(CheckRecorder& recorder)
{
    // Noise matters here: in a flat picture an averaged pixel would equal the one it replaced, and
    // counting unchanged pixels would say nothing.
    const auto picture = noisePicture(400, 300);
    const auto original = picture ? Bitmap::from(*picture) : std::nullopt;
    // The bitmap exists only if the picture does, so this one test covers both dereferences below.
    if (!original) {
        recorder.check(QStringLiteral("hide: the test picture can be read"), false);
        return;
    }
    const Hider hider{recorder, *picture, *original};
    hider.perKind(MarkKind::pixelate, QStringLiteral("pixelate"));
    hider.perKind(MarkKind::blur, QStringLiteral("blur"));
    hider.pixelation();
    hider.blurring();
    hider.regions();
    hider.pointer();
    hider.beneathAndAbove();
    hider.cache();
}

} // namespace Inkwen::SelfTest
