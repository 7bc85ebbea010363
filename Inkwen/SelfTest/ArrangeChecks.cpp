/*
 * Puts an editor through the commands on its selected mark and records a check after each. Three
 * marks are drawn on one picture, and from then on each check starts from the order, positions and
 * undo history left by those before it, so steps can't be moved or dropped alone. A second,
 * untouched editor at the end shows undo, redo and selection with nothing to act on.
 */
#include "Inkwen/SelfTest/ArrangeChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

namespace Inkwen::SelfTest {
namespace {

// An id that isn't there gives an empty list, so a comparison with expected points fails instead
// of reading a missing mark.
QList<QPointF> pointsOf(const Editor& e, qint64 id)
{
    const auto m = markOf(e, id);
    return m ? m->points : QList<QPointF>();
}

// With nothing selected, the commands on the selection change nothing.
bool selectionCommandsIdle(Editor& e, const QList<qint64>& ids)
{
    const bool open = e.document().has_value();
    const qsizetype count = markCount(e);
    e.arrange(Arrangement::toFront);
    e.duplicateSelection();
    e.nudge(5, 5);
    // The delete is a real attempt, not a query: it has to report that it removed nothing.
    if (e.deleteSelection() || e.canArrange(Arrangement::forward) || e.canArrange(Arrangement::backward))
        return false;
    return markIDs(e) == ids && markCount(e) == count && e.document().has_value() == open;
}

} // namespace

void arrangeChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(400, 300);
    if (!picture) {
        r.check(QStringLiteral("arrange: the test picture can be made"), false);
        return;
    }
    // At two pixels a point, a nudge of 1 moves a mark by 2 pixels.
    auto made = makeTestEditor(picture->image, 2);
    Editor& e = *made;
    // Drawing order sets the stack from the bottom up: a, b, c. Their coordinates are reused in
    // the checks on nudging and duplicating.
    const qint64 a = drawnWith(e, EditorTool::rectangle, {{40, 40}, {65, 60}, {90, 80}, {115, 100}, {140, 120}});
    const qint64 b = drawnWith(e, EditorTool::ellipse, {{160, 40}, {185, 60}, {210, 80}, {235, 100}, {260, 120}});
    const qint64 c = drawnWith(e, EditorTool::line, {{40, 200}, {95, 200}, {150, 200}, {205, 200}, {260, 200}});
    e.pick(EditorTool::select);
    e.select(std::nullopt);
    r.check(QStringLiteral("arrange: with nothing selected, nothing can be arranged, duplicated or deleted"),
            selectionCommandsIdle(e, {a, b, c}));
    e.select(a);
    r.check(QStringLiteral("arrange: the bottom mark can go forward but not back"),
            e.canArrange(Arrangement::forward) && e.canArrange(Arrangement::toFront) && !e.canArrange(Arrangement::backward) &&
                !e.canArrange(Arrangement::toBack));
    e.arrange(Arrangement::forward);
    r.check(QStringLiteral("arrange: bring forward moves the selected mark up one"),
            markIDs(e) == QList<qint64>{b, a, c} && e.selection() == a);
    e.arrange(Arrangement::toFront);
    r.check(QStringLiteral("arrange: bring to front moves it to the top"),
            markIDs(e) == QList<qint64>{b, c, a} && !e.canArrange(Arrangement::forward));
    e.arrange(Arrangement::backward);
    r.check(QStringLiteral("arrange: send backward moves it down one"), markIDs(e) == QList<qint64>{b, a, c});
    e.arrange(Arrangement::toBack);
    r.check(QStringLiteral("arrange: send to back moves it to the bottom"), markIDs(e) == QList<qint64>{a, b, c});
    // Two undos take back send to back and then send backward, leaving the order that bring to
    // front made. The redo below repeats only send backward.
    e.undo();
    e.undo();
    r.check(QStringLiteral("arrange: undo steps back through the reordering"),
            markIDs(e) == QList<qint64>{b, c, a} && e.selection() == a);
    e.redo();
    r.check(QStringLiteral("arrange: redo steps forward again"), markIDs(e) == QList<qint64>{b, a, c});

    e.select(c);
    // Counted before the first nudge; both later counts are measured from here.
    const qsizetype before = undoCount(e);
    e.nudge(1, 0);
    r.check(QStringLiteral("arrange: an arrow key moves the mark one point (2 px at 2×)"),
            pointsOf(e, c) == QList<QPointF>{{42, 200}, {262, 200}});
    // From (42, 200): x goes back 2 to 40, and y goes up 20 and down 2 to 182.
    e.nudge(0, -10);
    e.nudge(-1, 0);
    e.nudge(0, 1);
    r.check(QStringLiteral("arrange: with Shift it moves ten, and every direction works"),
            pointsOf(e, c) == QList<QPointF>{{40, 182}, {260, 182}});
    r.check(QStringLiteral("arrange: a run of nudges is one step of undo"), undoCount(e) == before + 1);
    e.undo();
    r.check(QStringLiteral("arrange: …undone in one go"), pointsOf(e, c) == QList<QPointF>{{40, 200}, {260, 200}});
    e.redo();
    e.select(b);
    e.nudge(1, 0);
    e.select(c);
    e.nudge(1, 0);
    // Three steps: the redone run on c, the nudge of b, and the new nudge of c.
    r.check(QStringLiteral("arrange: nudging a different mark starts a new step"), undoCount(e) == before + 3);
    // 500 nudges ask for 10,000 pixels each way. The mark stops when its centre reaches the
    // picture's corner at (400, 300), so part of it stays in view.
    for (int i = 0; i < 500; ++i)
        e.nudge(10, 10);
    {
        const auto line = markOf(e, c);
        r.check(QStringLiteral("arrange: a mark can't be nudged off the picture"),
                line && line->bounds().center() == QPointF(400, 300));
    }

    // This mark was reordered but never nudged, so it still starts at (40, 40). 14 points are 28
    // pixels, which puts the copy at (68, 68).
    e.select(a);
    const qsizetype n = markCount(e);
    e.duplicateSelection();
    const qint64 j = e.selection().value_or(0);
    {
        const auto copy = markOf(e, j), source = markOf(e, a);
        const bool sameStyle = (!copy && !source) || (copy && source && copy->style == source->style);
        r.check(QStringLiteral("arrange: duplicate makes a copy 14 points down and right, on top, and selects it"),
                markCount(e) == n + 1 && !markIDs(e).isEmpty() && markIDs(e).last() == j && j != a && copy &&
                    copy->rect() == QRectF(68, 68, 100, 80) && sameStyle);
    }
    e.undo();
    r.check(QStringLiteral("arrange: undo removes the copy and lets go of it"), markCount(e) == n && !e.selection());
    e.redo();
    // Selected again by hand, because the undo let go of the copy and the delete acts on the
    // selection.
    e.select(j);
    const bool removed = e.deleteSelection();
    r.check(QStringLiteral("arrange: delete removes the selected mark and selects nothing"),
            removed && !markOf(e, j) && !e.selection() && markCount(e) == n);
    e.undo();
    r.check(QStringLiteral("arrange: undo of a delete brings the mark back"), markOf(e, j) && markCount(e) == n + 1);
    e.redo();
    r.check(QStringLiteral("arrange: redo deletes it again"), !markOf(e, j));

    const auto small = greyPicture(100, 100);
    // The document is tested for before its marks are read, in case the picture could not be made.
    auto other = makeTestEditor(small ? std::optional<QImage>(small->image) : std::nullopt, 1);
    other->undo();
    other->redo();
    r.check(QStringLiteral("arrange: undo and redo with nothing to undo do nothing"),
            other->document() && other->document()->sheet().marks.isEmpty() && !other->canUndo() && !other->canRedo());
    other->select(77);
    r.check(QStringLiteral("arrange: selecting an id that isn't there selects nothing"), !other->selection());
}

} // namespace Inkwen::SelfTest
