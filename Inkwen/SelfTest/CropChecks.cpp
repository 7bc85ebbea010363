/*
 * Checks cropping from choosing a rectangle to exporting the result, on a picture whose pixels
 * encode their own coordinates. One editor gets marks placed inside, across and outside the crop
 * to come, then the crop is dragged about, applied, undone and redone. The steps depend on each
 * other: expected rectangles, mark counts and undo counts follow from the strokes before them. The
 * last part crops a document directly, with no editor.
 */
#include "Inkwen/SelfTest/CropChecks.h"

#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <cmath>

namespace Inkwen::SelfTest {
namespace {

// Every pixel tells where it came from: red is x, green is y.
std::optional<QImage> codedPicture()
{
    Bitmap bitmap;
    bitmap.width = 400;
    bitmap.height = 300;
    bitmap.bytes.resize(400 * 300 * 4);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const size_t i = size_t(y * 400 + x) * 4;
            bitmap.bytes[i] = std::uint8_t(x % 256);
            bitmap.bytes[i + 1] = std::uint8_t(y % 256);
            // Blue keeps what red and green lose by wrapping at 256: x / 256 in the upper four
            // bits and y / 256 in the lower. At x = 299, y = 219 the pixel is red 43, green 219,
            // blue 16.
            bitmap.bytes[i + 2] = std::uint8_t(((x >> 4) & 240) | (y >> 8));
            bitmap.bytes[i + 3] = 255;
        }
    return bitmap.makeImage();
}

// Without a document this is an invalid size, which equals no real picture's, so the checks fail
// instead of crashing.
QSize pictureSize(const Editor& e) { return e.document() ? e.document()->sheet().picture.pixelSize() : QSize(); }

std::optional<int> stepNumber(const Editor& e, qint64 id)
{
    return e.document() ? e.document()->sheet().stepNumber(id) : std::nullopt;
}

// For the crop of 123 × 77 at (7, 13): its first pixel must come from (7, 13) and its last, (122,
// 76), from (129, 89).
bool cropKeepsCoordinates(const Bitmap& b)
{
    const auto first = b.pixel(0, 0), last = b.pixel(122, 76);
    return first[0] == 7 && first[1] == 13 && last[0] == 129 && last[1] == 89;
}

// Looks at two opposite corners of the 20 × 40 region that stays hidden after the crop.
bool pixelsAvoid(const Bitmap& b, const std::array<std::uint8_t, 4>& colour)
{
    return b.pixel(180, 100) != colour && b.pixel(199, 139) != colour;
}

} // namespace

void cropChecks(CheckRecorder& r)
{
    const auto coded = codedPicture();
    if (!coded) {
        r.check(QStringLiteral("crop: the test picture can be made"), false);
        return;
    }
    auto made = makeTestEditor(*coded, 2);
    Editor& e = *made;
    chooseTool(e, EditorTool::rectangle);
    // Coordinates are picture pixels. The crop applied later runs from (100, 80) to (300, 220), so
    // this rectangle lies wholly inside it.
    stroke(e, {120, 100}, {180, 140});
    const qint64 rectangle = e.selection().value_or(0);
    const MarkStyle blueFilled{MarkColor::blue, Thickness::medium, true, TextSize::medium, false};
    // Restyles the rectangle just drawn, which is a step of undo of its own.
    e.setStyle(blueFilled);
    chooseTool(e, EditorTool::line);
    // Wholly outside the later crop, so it has to vanish.
    stroke(e, {10, 10}, {40, 10});
    const qint64 line = e.selection().value_or(0);
    chooseTool(e, EditorTool::arrow);
    // Starts left of the later crop and ends inside it.
    stroke(e, {60, 120}, {200, 120});
    const qint64 arrow = e.selection().value_or(0);
    chooseTool(e, EditorTool::pixelate);
    // Reaches past the later crop's right and bottom edges.
    stroke(e, {280, 180}, {340, 260});
    const qint64 hidden = e.selection().value_or(0);
    e.pick(EditorTool::text);
    click(e, {150, 180});
    e.setEditingText(QStringLiteral("Kept"));
    e.commitText();
    const qint64 text = e.selection().value_or(0);
    e.pick(EditorTool::step);
    // The first step falls outside the later crop and the second inside, so the second changes
    // from number 2 to 1.
    click(e, {20, 280});
    click(e, {200, 200});
    const qint64 step = e.selection().value_or(0);
    // Taken from the mark itself, as the text's point need not be where the click was. Subtracting
    // the crop's corner gives its place afterwards.
    const QPointF textPoint = (markOf(e, text) ? markOf(e, text)->points.value(0) : QPointF()) - QPointF(100, 80);
    e.pick(EditorTool::crop);

    r.check(QStringLiteral("crop: choosing the crop tool lets go of the selection and has no crop yet"),
            !e.selection() && !e.cropRect() && !e.styleKind());
    r.check(QStringLiteral("crop: nothing to apply until a crop is chosen"), !e.applyCrop() && pictureSize(e) == QSize(400, 300));
    click(e, {200, 150});
    r.check(QStringLiteral("crop: a click chooses nothing"), !e.cropRect());
    // The corners round to (100, 81) and (320, 240), hence 220 × 159.
    stroke(e, {100.4, 80.6}, {320.2, 240.3});
    r.check(QStringLiteral("crop: a drag chooses a crop on whole pixels"), e.cropRect() == QRectF(100, 81, 220, 159),
            [&] { return describeOptionalRect(e.cropRect()); });
    using Kind = PointerShape::Kind;
    r.check(QStringLiteral("crop: over a crop the pointer shows resize on a handle, move inside and a cross outside"),
            e.cursor({320, 160}, 6) == PointerShape::resize(Handle::right) && e.cursor({200, 150}, 6) == PointerShape::of(Kind::move) &&
                e.cursor({20, 20}, 6) == PointerShape::of(Kind::crosshair));
    stroke(e, {320, 240}, {300, 230});
    r.check(QStringLiteral("crop: dragging a corner handle adjusts it"), e.cropRect() == QRectF(100, 81, 200, 149));
    // Top from 81 to 80, then bottom from 230 to 220, giving a height of 140.
    stroke(e, {200, 81}, {200, 80});
    stroke(e, {200, 230}, {200, 220});
    r.check(QStringLiteral("crop: dragging a side handle moves that side"), e.cropRect() == QRectF(100, 80, 200, 140));
    stroke(e, {200, 150}, {210, 160});
    r.check(QStringLiteral("crop: dragging inside moves the crop"), e.cropRect() == QRectF(110, 90, 200, 140));
    // The crop keeps its size and stops at x = 400 − 200 and y = 300 − 140.
    stroke(e, {210, 160}, {900, 900});
    r.check(QStringLiteral("crop: …but not off the picture"), e.cropRect() == QRectF(200, 160, 200, 140));
    stroke(e, {300, 230}, {200, 150});
    r.check(QStringLiteral("crop: …and back"), e.cropRect() == QRectF(100, 80, 200, 140));
    click(e, {20, 20});
    r.check(QStringLiteral("crop: a click outside the crop leaves it as it is"), e.cropRect() == QRectF(100, 80, 200, 140));
    // The eight steps are seven marks added and one restyling.
    r.check(QStringLiteral("crop: choosing a crop is not a change to undo"),
            e.document() && e.document()->undoStack().size() == 8 && pictureSize(e) == QSize(400, 300));
    // The drag is 60 × 40, and Shift takes the longer side for both.
    stroke(e, {30, 30}, {90, 70}, true);
    r.check(QStringLiteral("crop: a drag outside the crop starts a new one, square with Shift"), e.cropRect() == QRectF(30, 30, 60, 60));
    e.escape();
    r.check(QStringLiteral("crop: Escape drops the crop that was chosen"), !e.cropRect() && e.tool() == EditorTool::crop);

    stroke(e, {100, 80}, {300, 220});
    // Read before the crop is applied, and compared once the marks have been checked.
    const qsizetype expectedSteps = e.document() ? e.document()->undoStack().size() + 1 : 1;
    const bool applied = e.applyCrop();
    r.check(QStringLiteral("crop: applying it cuts the picture to exactly the chosen size"),
            applied && pictureSize(e) == QSize(200, 140) && e.document()->sheet().picture.unit == 2 && !e.cropRect() &&
                e.tool() == EditorTool::select);
    const auto cropped = e.document() ? Bitmap::from(e.document()->sheet().picture.image) : std::nullopt;
    // The last pixel, (199, 139), was (299, 219) in the whole picture, so its red is 299 − 256 =
    // 43.
    r.check(QStringLiteral("crop: the cropped picture is exactly 200 × 140 px and holds the pixels that were chosen"),
            cropped && cropped->width == 200 && cropped->height == 140 && cropped->pixel(0, 0)[0] == 100 &&
                cropped->pixel(0, 0)[1] == 80 && cropped->pixel(199, 139)[0] == 43 && cropped->pixel(199, 139)[1] == 219);
    r.check(QStringLiteral("crop: a mark inside the crop keeps its place on what is left"),
            markOf(e, rectangle) && markOf(e, rectangle)->rect() == QRectF(20, 20, 60, 40) && markOf(e, rectangle)->style == blueFilled);
    r.check(QStringLiteral("crop: text and step numbers are carried too"),
            markOf(e, text) && markOf(e, text)->points == QList<QPointF>{textPoint} && markOf(e, step) &&
                markOf(e, step)->points == QList<QPointF>{{100, 120}});
    // Moved by (−100, −80), the start at (60, 120) becomes (−40, 40): points may lie outside the
    // picture.
    r.check(QStringLiteral("crop: a mark that crosses the edge is kept whole, to be cut off by the edge"),
            markOf(e, arrow) && markOf(e, arrow)->points == QList<QPointF>{{-40, 40}, {100, 40}});
    // Of seven marks, the line and the first step are gone.
    r.check(QStringLiteral("crop: a mark wholly outside the crop is dropped"), !markOf(e, line) && markCount(e) == 5);
    // From (280, 180) the region moves to (180, 100), and only 20 × 40 of its 60 × 80 pixels fit
    // in the 200 × 140 picture.
    r.check(QStringLiteral("crop: a hidden region is cut down to what is left of it, still on whole pixels"),
            markOf(e, hidden) && markOf(e, hidden)->rect() == QRectF(180, 100, 20, 40), [&] {
                return describeOptionalRect(markOf(e, hidden) ? std::optional<QRectF>(markOf(e, hidden)->rect()) : std::nullopt);
            });
    r.check(QStringLiteral("crop: the step that is left is renumbered"), stepNumber(e, step) == 1);
    r.check(QStringLiteral("crop: a crop is one step of undo"), e.document() && e.document()->undoStack().size() == expectedSteps);

    const auto job = e.makeExportJob();
    const QImage render = job ? job->sheet.render(*job->patches) : QImage();
    const auto rendered = render.isNull() ? std::nullopt : Bitmap::from(render);
    if (!rendered) {
        r.check(QStringLiteral("crop: the cropped picture renders"), false);
    } else {
        // Drawn colours may be off by 2 a channel.
        const auto near = [](const std::array<std::uint8_t, 4>& p, int red, int green, int blue) {
            return nearColour(p, red, green, blue, 2);
        };
        // (50, 28) is in the filled rectangle, (50, 40) is on the arrow drawn over it, and (5,
        // 135) is bare picture that came from (105, 215).
        r.check(QStringLiteral("crop: the export is the cropped size, with the marks where they were carried to"),
                rendered->width == 200 && rendered->height == 140 && near(rendered->pixel(50, 28), 0, 122, 255) &&
                    near(rendered->pixel(50, 40), 255, 59, 48) && rendered->pixel(5, 135)[0] == 105 && rendered->pixel(5, 135)[1] == 215);
        // All four corners of the region must share one colour, and that colour must differ from
        // the cropped picture's own pixels at two of them. A region drawn with its contents
        // showing would fail.
        const auto block = rendered->pixel(180, 100);
        r.check(QStringLiteral("crop: what was hidden is still hidden after the crop"),
                rendered->pixel(199, 139) == block && rendered->pixel(180, 139) == block && rendered->pixel(199, 100) == block &&
                    cropped && pixelsAvoid(*cropped, block));
    }

    e.undo();
    r.check(QStringLiteral("crop: undo brings back the whole picture and every mark where it was"),
            pictureSize(e) == QSize(400, 300) && markCount(e) == 7 && markOf(e, rectangle) &&
                markOf(e, rectangle)->rect() == QRectF(120, 100, 60, 40) && markOf(e, line) && markOf(e, hidden) &&
                markOf(e, hidden)->rect() == QRectF(280, 180, 60, 80) && stepNumber(e, step) == 2);
    e.redo();
    r.check(QStringLiteral("crop: redo crops again"), pictureSize(e) == QSize(200, 140) && markCount(e) == 5);
    // Back to the whole picture, which the remaining editor checks expect.
    e.undo();
    e.pick(EditorTool::crop);
    // Both ends lie off the picture, so the crop is held to its full 400 × 300, and applying that
    // is refused.
    stroke(e, {-50, -50}, {900, 900});
    const bool whole = e.cropRect() == QRectF(0, 0, 400, 300);
    r.check(QStringLiteral("crop: a crop of the whole picture is no crop"), whole && !e.applyCrop() && pictureSize(e) == QSize(400, 300));
    stroke(e, {100, 80}, {300, 220});
    e.pick(EditorTool::arrow);
    r.check(QStringLiteral("crop: choosing another tool drops the crop that was being chosen"),
            !e.cropRect() && pictureSize(e) == QSize(400, 300));

    // One pixel a point here, and a rectangle with odd sides, to catch rounding that even numbers
    // would hide.
    Document document(Picture{Picture::nextID(), *coded, 1, true});
    const bool cut = document.crop(QRectF(7, 13, 123, 77));
    const auto piece = Bitmap::from(document.sheet().picture.image);
    r.check(QStringLiteral("crop: an odd-sized crop is exact to the pixel"),
            cut && document.sheet().picture.pixelSize() == QSize(123, 77) && piece && cropKeepsCoordinates(*piece));
    // The crop gives the picture a new id while the original keeps its own, which is how the two
    // are told apart.
    r.check(QStringLiteral("crop: the original is remembered, so a cropped picture counts as changed"),
            document.original().pixelSize() == QSize(400, 300) && document.original().id != document.sheet().picture.id);
}

} // namespace Inkwen::SelfTest
