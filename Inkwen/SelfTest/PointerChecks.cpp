/*
 * Drives editors with made-up presses, drags and releases, and compares the marks, selection, undo
 * steps and pointer shapes that result with exact coordinates. The first sequence draws with one
 * tool after another in a single editor; the second selects, moves, resizes and cancels in
 * several. Within an editor the checks build on each other: undo calls between them restore the
 * marks and counts that the next check expects. A step that is added or moved therefore changes
 * the numbers after it.
 */
#include "Inkwen/SelfTest/PointerChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <cmath>

namespace Inkwen::SelfTest {
namespace {

// A missing mark gives an empty rectangle, which equals none of the boxes expected here, so the
// check fails without a separate test.
QRectF rectOf(const std::optional<Mark>& m) { return m ? m->rect() : QRectF(); }

// Text for the report of a failed check, with "nil" when there is no mark.
QString optionalRect(const std::optional<Mark>& m)
{
    if (!m)
        return QStringLiteral("nil");
    const QRectF r = m->rect();
    return QStringLiteral("Optional((%1, %2, %3, %4))").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

std::unique_ptr<Editor> greyEditor()
{
    // The 400 × 300 size matters: the edge checks below expect marks to stop at x = 400 and y =
    // 300.
    const auto picture = greyPicture(400, 300);
    return makeTestEditor(picture ? std::optional<QImage>(picture->image) : std::nullopt, 1);
}

bool pointerNoPicture()
{
    // Runs a whole press, drag and release with a drawing tool chosen, as every stage has to cope
    // with having no picture. The shape must be the plain arrow, not the cross a drawing tool
    // shows over a picture.
    auto e = makeTestEditor(std::nullopt, 1);
    chooseTool(*e, EditorTool::arrow);
    e->press(pointerAt({10, 10}));
    for (QPointF p : {QPointF(32.5, 32.5), QPointF(55, 55), QPointF(77.5, 77.5), QPointF(100, 100)})
        e->drag(pointerAt(p));
    e->release(pointerAt({100, 100}));
    return !e->document() && !e->selection() && e->cursor({5, 5}, 6) == PointerShape::of(PointerShape::Kind::arrow);
}

void drawingSequence(CheckRecorder& r)
{
    r.check(QStringLiteral("pointer: with no picture open, the pointer does nothing"), pointerNoPicture());
    // One editor serves the whole sequence, so the mark and undo counts below include everything
    // drawn before them.
    auto made = greyEditor();
    Editor& e = *made;
    chooseTool(e, EditorTool::arrow);
    stroke(e, {50, 50}, {200, 120});
    {
        const auto top = topMark(e);
        r.check(QStringLiteral("pointer: dragging with the arrow tool draws an arrow from the press to the release, and selects it"),
                markCount(e) == 1 && top && top->kind == MarkKind::arrow && top->points == QList<QPointF>{{50, 50}, {200, 120}} &&
                    e.selection() == top->id && undoCount(e) == 1);
    }
    chooseTool(e, EditorTool::line);
    // The drag is 150 px across and 8 down, about 3° off level. Shift keeps the end's x of 200 and
    // puts its y back to 150.
    stroke(e, {50, 150}, {200, 158}, true);
    r.check(QStringLiteral("pointer: Shift draws a line dead level"),
            topMark(e) && topMark(e)->kind == MarkKind::line && topMark(e)->points == QList<QPointF>{{50, 150}, {200, 150}});
    chooseTool(e, EditorTool::rectangle);
    stroke(e, {220, 40}, {300, 90});
    r.check(QStringLiteral("pointer: dragging with the rectangle tool draws a box corner to corner"),
            topMark(e) && topMark(e)->kind == MarkKind::rectangle && rectOf(topMark(e)) == QRectF(220, 40, 80, 50));
    // Starts at the bottom right, so the box must be turned round to begin at (260, 170) with a
    // positive width and height.
    stroke(e, {300, 200}, {260, 170});
    r.check(QStringLiteral("pointer: a box dragged up and to the left is the same box"), rectOf(topMark(e)) == QRectF(260, 170, 40, 30));
    // The drag covers 60 × 30, and the longer side wins, giving 60 × 60 from the corner where the
    // press was.
    stroke(e, {100, 200}, {160, 230}, true);
    r.check(QStringLiteral("pointer: Shift draws a square"), rectOf(topMark(e)) == QRectF(100, 200, 60, 60));
    chooseTool(e, EditorTool::ellipse);
    stroke(e, {320, 100}, {380, 120}, true);
    r.check(QStringLiteral("pointer: Shift draws a circle"),
            topMark(e) && topMark(e)->kind == MarkKind::ellipse && rectOf(topMark(e)) == QRectF(320, 100, 60, 60));
    stroke(e, {10, 220}, {90, 260});
    r.check(QStringLiteral("pointer: dragging with the ellipse tool draws an ellipse in the dragged box"),
            rectOf(topMark(e)) == QRectF(10, 220, 80, 40));
    chooseTool(e, EditorTool::highlighter);
    stroke(e, {220, 250}, {380, 250});
    r.check(QStringLiteral("pointer: the highlighter draws a yellow band along the drag"),
            topMark(e) && topMark(e)->kind == MarkKind::highlighter && topMark(e)->style.color == MarkColor::yellow &&
                topMark(e)->points == QList<QPointF>{{220, 250}, {380, 250}});
    // The eight are an arrow, a line, two boxes, a square, a circle, an ellipse and a highlight.
    // Equal counts also show that choosing tools and selecting marks added no steps.
    r.check(QStringLiteral("pointer: each mark drawn is one step of undo"), undoCount(e) == markCount(e) && markCount(e) == 8);

    chooseTool(e, EditorTool::pen);
    e.press(pointerAt({20, 20}));
    QPointF last;
    // A wave of 40 drags, 3 px apart across and up to 12 px high. With the press that makes at
    // most 41 points; the check accepts as few as 7, so the stroke may be thinned, but its first
    // and last points must be exact.
    for (int j = 1; j <= 40; ++j) {
        last = QPointF(20 + 3 * j, 20 + 12 * std::sin(j / 4.0));
        e.drag(pointerAt(last));
    }
    // Releases where the last drag ended, so the release brings no new position.
    e.release(pointerAt(last));
    {
        const auto top = topMark(e);
        const qsizetype points = top ? top->points.size() : 0;
        r.check(QStringLiteral("pointer: the pen follows the pointer from the press to the release"),
                top && top->kind == MarkKind::pen && points >= 7 && points <= 41 && top->points.first() == QPointF(20, 20) &&
                    top->points.last() == last,
                [points] { return QStringLiteral("%1 points").arg(points); });
    }
    click(e, {300, 20});
    r.check(QStringLiteral("pointer: a click with the pen leaves a dot"),
            topMark(e) && topMark(e)->kind == MarkKind::pen && topMark(e)->points == QList<QPointF>{{300, 20}});
    // Takes the dot away again, so it doesn't stay among the marks.
    e.undo();
    stroke(e, {20, 280}, {120, 286}, true);
    r.check(QStringLiteral("pointer: Shift turns the pen into a ruler"), topMark(e) && topMark(e)->points == QList<QPointF>{{20, 280}, {120, 280}});
    chooseTool(e, EditorTool::blur);
    // The near edges round down and the far ones up: 10.4 to 10, 100.6 to 100, 60.2 to 61 and
    // 130.3 to 131, which makes 51 × 31. Rounding to the nearest would leave part of a touched
    // pixel uncovered.
    stroke(e, {10.4, 100.6}, {60.2, 130.3});
    r.check(QStringLiteral("pointer: a blurred region covers whole pixels, grown outwards"),
            topMark(e) && topMark(e)->kind == MarkKind::blur && rectOf(topMark(e)) == QRectF(10, 100, 51, 31),
            [&] { return optionalRect(topMark(e)); });
    chooseTool(e, EditorTool::pixelate);
    // Begins 2 px from the right edge and 2 px from the top. Both sides must move out to the edge,
    // or a thin strip would stay readable beside the hidden region.
    stroke(e, {398, 2}, {350, 30});
    r.check(QStringLiteral("pointer: a pixelated region that nearly reaches the edge is pulled onto it"),
            topMark(e) && topMark(e)->kind == MarkKind::pixelate && rectOf(topMark(e)) == QRectF(350, 0, 50, 30),
            [&] { return optionalRect(topMark(e)); });
    chooseTool(e, EditorTool::blur);
    // The press lies outside the picture, so its corner is brought to (0, 0) and the region still
    // reaches the edge.
    stroke(e, {-40, -30}, {30, 40});
    r.check(QStringLiteral("pointer: a drag begun off the picture hides from its very edge"), rectOf(topMark(e)) == QRectF(0, 0, 30, 40));
    e.undo();
    chooseTool(e, EditorTool::line);
    // Each coordinate is limited on its own, so the end lands on the corner (400, 300). Cutting
    // the line where it crosses the right edge would have given a y of about 291.
    stroke(e, {350, 250}, {900, 700});
    r.check(QStringLiteral("pointer: a mark drawn past the edge ends at the edge"),
            topMark(e) && topMark(e)->points == QList<QPointF>{{350, 250}, {400, 300}});
    e.undo();
    // Taken after the undo, as the values that the clicks and the thin box below must leave
    // unchanged.
    const qsizetype count = markCount(e), steps = undoCount(e);
    // The pen isn't in this list, because a click with it does leave a mark.
    for (EditorTool tool : {EditorTool::arrow, EditorTool::line, EditorTool::rectangle, EditorTool::ellipse, EditorTool::highlighter,
                            EditorTool::blur, EditorTool::pixelate}) {
        e.pick(tool);
        click(e, {200, 200});
    }
    r.check(QStringLiteral("pointer: a click with a drawing tool draws nothing and records nothing"),
            markCount(e) == count && undoCount(e) == steps && !e.selection());
    chooseTool(e, EditorTool::rectangle);
    e.press(pointerAt({200, 200}));
    // The box is 60 px tall but only 1 px wide: being long in one direction isn't enough to be
    // kept.
    e.drag(pointerAt({201, 260}));
    e.release(pointerAt({201, 260}));
    r.check(QStringLiteral("pointer: a box with no width to speak of is not kept"), markCount(e) == count);
}

void selectionSequence(CheckRecorder& r)
{
    auto madeB = greyEditor();
    Editor& b = *madeB;
    chooseTool(b, EditorTool::rectangle);
    stroke(b, {100, 100}, {200, 160});
    // A mark is selected as soon as it is drawn, so its ID can be read from the selection. The IDs
    // are kept because the checks below must find the same two marks after they move.
    const qint64 boxId = b.selection().value_or(0);
    chooseTool(b, EditorTool::line);
    stroke(b, {120, 130}, {180, 130});
    const qint64 lineId = b.selection().value_or(0);
    // Looks the box up again at each call, so it gives the present rectangle and not the one first
    // drawn.
    const auto box = [&] { return rectOf(markOf(b, boxId)); };
    b.pick(EditorTool::ellipse);
    r.check(QStringLiteral("pointer: choosing another drawing tool lets go of the selection"), !b.selection());
    b.pick(EditorTool::select);
    // One pixel below the line, which shows that a near miss still picks it.
    click(b, {150, 131});
    r.check(QStringLiteral("pointer: with the select tool a click picks the mark on top"), b.selection() && *b.selection() == lineId);
    // On the box's left side, 20 px from the nearest end of the line.
    click(b, {100, 140});
    r.check(QStringLiteral("pointer: …or the one underneath, where only that is under the pointer"), b.selection() == boxId);
    // Inside the box, but 15 px from both its top side and the line. An outlined box is picked by
    // its outline and not by its empty middle.
    click(b, {150, 115});
    r.check(QStringLiteral("pointer: a click inside an outlined box, on nothing, lets go of the selection"), !b.selection());
    click(b, {350, 250});
    r.check(QStringLiteral("pointer: a click on empty picture selects nothing"), !b.selection() && markCount(b) == 2);
    // The number of steps before any move. Most checks below undo their change, which brings the
    // box back to (100, 100, 100, 60) and the count back to this.
    const qsizetype n = undoCount(b);
    // Grabs the left side while nothing is selected, so one drag both selects the box and moves it
    // by (30, 10).
    stroke(b, {100, 140}, {130, 150});
    r.check(QStringLiteral("pointer: dragging a mark with the select tool moves it by the drag"),
            b.selection() == boxId && box() == QRectF(130, 110, 100, 60));
    r.check(QStringLiteral("pointer: a move is one step of undo"), undoCount(b) == n + 1);
    b.undo();
    r.check(QStringLiteral("pointer: undo puts the moved mark back, still selected"),
            box() == QRectF(100, 100, 100, 60) && b.selection() == boxId);
    // Redo followed by undo leaves the box at its start with the same count, ready for the next
    // check.
    b.redo();
    b.undo();
    b.press(pointerAt({100, 140}));
    // One pixel each way is too little to count as a drag, so neither the box nor the undo count
    // may change.
    b.drag(pointerAt({101, 141}));
    b.release(pointerAt({101, 141}));
    r.check(QStringLiteral("pointer: a click that wobbles a pixel selects without moving, and records nothing"),
            box() == QRectF(100, 100, 100, 60) && undoCount(b) == n);
    // The drag is 60 across and 10 down; Shift keeps the larger part and drops the other.
    stroke(b, {100, 140}, {160, 150}, true);
    r.check(QStringLiteral("pointer: Shift keeps a move to one direction"), box() == QRectF(160, 100, 100, 60));
    b.undo();
    // The move stops when the centre of the box reaches the picture's corner, so a quarter of it,
    // 50 × 30 px, stays within reach.
    stroke(b, {100, 140}, {900, 900});
    r.check(QStringLiteral("pointer: a mark can't be dragged off the picture and lost"),
            markOf(b, boxId) && markOf(b, boxId)->bounds().center() == QPointF(400, 300));
    b.undo();
    // Selects the box first, so that the next drag, from its bottom right corner, takes hold of a
    // handle and resizes.
    click(b, {100, 140});
    stroke(b, {200, 160}, {240, 200});
    r.check(QStringLiteral("pointer: dragging a selected box's corner handle resizes it"), box() == QRectF(100, 100, 140, 100));
    r.check(QStringLiteral("pointer: a resize is one step of undo"), undoCount(b) == n + 1);
    b.undo();
    r.check(QStringLiteral("pointer: undo gives the box its old size"), box() == QRectF(100, 100, 100, 60));
    b.redo();
    r.check(QStringLiteral("pointer: redo resizes it again"), box() == QRectF(100, 100, 140, 100));
    b.undo();
    // Pulls the corner to a size of 80 × 50, and Shift makes both sides the longer 80.
    stroke(b, {200, 160}, {180, 150}, true);
    r.check(QStringLiteral("pointer: Shift on a handle makes the box square"), box() == QRectF(100, 100, 80, 80));
    b.undo();
    // Brings the corner onto the opposite one, a size of nothing. The old box must return with no
    // step recorded, which is why no undo follows.
    stroke(b, {200, 160}, {100, 100});
    r.check(QStringLiteral("pointer: a box squashed to nothing by its handle springs back"),
            box() == QRectF(100, 100, 100, 60) && undoCount(b) == n);
    click(b, {150, 131});
    stroke(b, {180, 130}, {190, 100});
    const auto linePoints = [&] { return markOf(b, lineId) ? markOf(b, lineId)->points : QList<QPointF>(); };
    r.check(QStringLiteral("pointer: dragging a selected line's end handle moves that end"),
            linePoints() == QList<QPointF>{{120, 130}, {190, 100}});
    b.undo();
    // From the fixed end at (120, 130) the new end is 70 across and 6 down, near enough to level
    // that Shift sets its y to 130.
    stroke(b, {180, 130}, {190, 136}, true);
    r.check(QStringLiteral("pointer: Shift on a line's end snaps it level"), linePoints() == QList<QPointF>{{120, 130}, {190, 130}});
    b.undo();

    // A new editor, so the counts start from nothing while a drawing tool stays chosen throughout.
    auto madeC = greyEditor();
    Editor& c = *madeC;
    chooseTool(c, EditorTool::rectangle);
    stroke(c, {100, 100}, {200, 160});
    const qint64 firstId = c.selection().value_or(0);
    // Starts on the top side of the box just drawn, so it moves by (10, 20) and no second box
    // appears.
    stroke(c, {125, 100}, {135, 120});
    r.check(QStringLiteral("pointer: with a drawing tool, dragging the mark just drawn moves it"),
            markCount(c) == 1 && rectOf(markOf(c, firstId)) == QRectF(110, 120, 100, 60));
    // The move put the bottom right corner at (210, 180); dragging it by (40, 20) gives 140 × 80.
    stroke(c, {210, 180}, {250, 200});
    r.check(QStringLiteral("pointer: …and dragging its handle resizes it"),
            markCount(c) == 1 && rectOf(markOf(c, firstId)) == QRectF(110, 120, 140, 80));
    // Starts inside the selected box but 30 px or more from its outline, so it counts as elsewhere
    // and draws.
    stroke(c, {150, 150}, {180, 170});
    r.check(QStringLiteral("pointer: …while a drag anywhere else draws a new mark"), markCount(c) == 2 && c.selection() != firstId);

    auto madeD = greyEditor();
    Editor& d = *madeD;
    chooseTool(d, EditorTool::rectangle);
    stroke(d, {100, 100}, {200, 160});
    using Kind = PointerShape::Kind;
    // The corner (100, 100) is on the outline as well, so a handle must win over a move there. The
    // point (130, 100) is on the top side, clear of the corner.
    r.check(QStringLiteral("pointer: over a selected box it shows resize on a handle, move on the outline and a cross elsewhere"),
            d.cursor({200, 130}, 6) == PointerShape::resize(Handle::right) &&
                d.cursor({100, 100}, 6) == PointerShape::resize(Handle::topLeft) && d.cursor({130, 100}, 6) == PointerShape::of(Kind::move) &&
                d.cursor({300, 250}, 6) == PointerShape::of(Kind::crosshair));
    d.pick(EditorTool::select);
    r.check(QStringLiteral("pointer: with the select tool it shows move over a mark and a plain arrow over none"),
            d.cursor({130, 100}, 6) == PointerShape::of(Kind::move) && d.cursor({300, 250}, 6) == PointerShape::of(Kind::arrow));
    d.pick(EditorTool::text);
    r.check(QStringLiteral("pointer: with the text tool it is the text cursor"), d.cursor({300, 250}, 6) == PointerShape::of(Kind::text));

    auto madeE = greyEditor();
    Editor& e = *madeE;
    chooseTool(e, EditorTool::line);
    // This line stays throughout, so the checks can tell a cancelled box, which leaves one mark,
    // from a lost line.
    stroke(e, {10, 10}, {100, 10});
    e.pick(EditorTool::rectangle);
    e.press(pointerAt({50, 50}));
    e.drag(pointerAt({150, 150}));
    // Escape comes before the release, and the release that still follows must not bring the box
    // back or record a step.
    e.escape();
    e.release(pointerAt({150, 150}));
    r.check(QStringLiteral("pointer: Escape in the middle of a drag drops the mark being drawn"),
            markCount(e) == 1 && !e.drag() && undoCount(e) == 1);
    e.pick(EditorTool::select);
    click(e, {50, 10});
    // With no drag under way, Escape clears only the selection: the line itself must remain.
    e.escape();
    r.check(QStringLiteral("pointer: Escape with a mark selected lets go of it"), !e.selection() && markCount(e) == 1);
}

} // namespace

void pointerChecks(CheckRecorder& recorder)
{
    // Tested once here, because without the picture the editors would open empty and nearly every
    // check would fail for the wrong reason.
    if (!greyPicture(400, 300)) {
        recorder.check(QStringLiteral("pointer: the test picture can be made"), false);
        return;
    }
    drawingSequence(recorder);
    selectionSequence(recorder);
}

} // namespace Inkwen::SelfTest
