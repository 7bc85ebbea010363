/*
 * Checks a document's changes and its undo history without an editor. The first scenario takes one
 * mark of each kind through adding, moving, restyling, reordering, duplicating and deleting, each
 * check building on the last. The others start from fresh documents for drags, runs of nudges,
 * revision numbers and the limit on history. Most steps are tried three ways: done, undone and
 * redone.
 */
#include "Inkwen/SelfTest/DocumentChecks.h"

#include "Inkwen/Model/Document.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <QHash>
#include <QSet>

namespace Inkwen::SelfTest {
namespace {

// In stacking order, bottom first, so comparing two lists compares the order of the marks too.
QList<qint64> idsOf(const Document& d)
{
    QList<qint64> ids;
    for (const Mark& m : d.sheet().marks)
        ids.append(m.id);
    return ids;
}

bool has(const Document& d, qint64 id) { return d.sheet().mark(id).has_value(); }

Mark line(QPointF a, QPointF b) { return plainMark(MarkKind::line, {a, b}); }

} // namespace

void documentChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(400, 300);
    if (!picture) {
        r.check(QStringLiteral("document: the test picture can be made"), false);
        return;
    }

    // Scenario A: one mark of each kind.
    Document a(*picture);
    r.check(QStringLiteral("document: a new one has no marks and nothing to undo"),
            a.sheet().marks.isEmpty() && a.undoStack().isEmpty());
    QHash<MarkKind, qint64> idOf;
    for (MarkKind kind : MarkKinds::all()) {
        // Pen gets three points, text and step one, and the other kinds two.
        Mark m = kind == MarkKind::pen    ? plainMark(kind, {{10, 10}, {20, 30}, {40, 20}})
                 : kind == MarkKind::text ? plainMark(kind, {{100, 100}}, QStringLiteral("Hello"))
                 : kind == MarkKind::step ? plainMark(kind, {{100, 100}})
                                          : plainMark(kind, {{50, 50}, {150, 120}});
        m.size = 20;
        idOf.insert(kind, a.add(m));
    }
    {
        const auto ids = idsOf(a);
        // The count is tested first, so the loop never reads past the marks, and it ends at the
        // first kind out of order.
        bool kindsInOrder = a.sheet().marks.size() == 10;
        for (qsizetype i = 0; kindsInOrder && i < 10; ++i)
            kindsInOrder = a.sheet().marks[i].kind == MarkKinds::all()[i];
        r.check(QStringLiteral("document: adding puts one mark of each kind on top, each with its own id"),
                kindsInOrder && QSet<qint64>(ids.begin(), ids.end()).size() == 10 &&
                    ids.last() == idOf.value(MarkKind::pixelate));
    }
    const qint64 pixelate = idOf.value(MarkKind::pixelate);
    a.undo();
    r.check(QStringLiteral("document: undo takes the last added mark away"),
            a.sheet().marks.size() == 9 && !has(a, pixelate) && a.canRedo());
    a.redo();
    r.check(QStringLiteral("document: redo puts it back, the same mark with the same id"),
            a.sheet().marks.size() == 10 && a.sheet().marks.last().id == pixelate && !a.canRedo());

    // The arrow was added first, so it starts at the bottom of the stack. It is the mark followed
    // through the rest of this scenario.
    const qint64 arrow = idOf.value(MarkKind::arrow);
    // Stops here if the arrow is missing, because the lines below read it without asking again.
    if (!has(a, arrow)) {
        r.check(QStringLiteral("document: the arrow can be found by its id"), false);
        return;
    }
    // Looks the mark up afresh on each call, as updates, undo and redo replace its points.
    const auto arrowPoints = [&] { return has(a, arrow) ? a.sheet().mark(arrow)->points : QList<QPointF>(); };
    a.update(a.sheet().mark(arrow)->offset(30, -10));
    // (50, 50) moved by (30, −10) is (80, 40), and (150, 120) becomes (180, 110).
    const QList<QPointF> moved{{80, 40}, {180, 110}}, original{{50, 50}, {150, 120}};
    r.check(QStringLiteral("document: a moved mark has every point shifted"), arrowPoints() == moved);
    a.undo();
    r.check(QStringLiteral("document: undo puts a moved mark back"), arrowPoints() == original);
    a.redo();
    r.check(QStringLiteral("document: redo moves it again"), arrowPoints() == moved);

    // Edits a copy. The document changes only when update() is given it, matched by its id.
    Mark restyled = *a.sheet().mark(arrow);
    restyled.style.color = MarkColor::blue;
    restyled.style.thickness = Thickness::thick;
    a.update(restyled);
    r.check(QStringLiteral("document: a restyled mark keeps its place and takes the new style"),
            a.sheet().mark(arrow)->style.color == MarkColor::blue &&
                a.sheet().mark(arrow)->style.thickness == Thickness::thick && a.sheet().marks.first().id == arrow);
    a.undo();
    r.check(QStringLiteral("document: undo gives a restyled mark its old style"), a.sheet().mark(arrow)->style == MarkStyle{});
    a.redo();
    r.check(QStringLiteral("document: redo restyles it again"), a.sheet().mark(arrow)->style.color == MarkColor::blue);

    {
        const qsizetype steps = a.undoStack().size();
        const qint64 revision = a.sheet().revision;
        // An update with an identical mark, and the removal of an id that isn't there, must leave
        // both the history and the revision alone.
        a.update(*a.sheet().mark(arrow));
        a.remove(9999);
        r.check(QStringLiteral("document: a change that changes nothing is not a step of undo"),
                a.undoStack().size() == steps && a.sheet().revision == revision);
    }

    // The order before any reordering, with the arrow as s[0]. The expected orders below are
    // written in terms of it.
    const QList<qint64> s = idsOf(a);
    {
        const bool moved1 = a.arrange(Arrangement::forward, arrow);
        QList<qint64> swapped = s;
        swapped.swapItemsAt(0, 1);
        r.check(QStringLiteral("document: bring forward swaps a mark with the one above"), moved1 && idsOf(a) == swapped);
    }
    a.undo();
    r.check(QStringLiteral("document: undo of a reorder restores the stack"), idsOf(a) == s);
    a.redo();
    r.check(QStringLiteral("document: redo of a reorder applies it again"), idsOf(a).mid(0, 2) == QList<qint64>{s[1], s[0]});
    {
        // Sending the arrow to the front and then to the back also undoes the earlier swap, so the
        // stack is in the order of s again. The next checks rely on that.
        const bool toFront = a.arrange(Arrangement::toFront, arrow) && idsOf(a).last() == arrow;
        const bool toBack = a.arrange(Arrangement::toBack, arrow) && idsOf(a).first() == arrow;
        r.check(QStringLiteral("document: bring to front and send to back go all the way"), toFront && toBack);
    }
    // Each refused call leaves the stack as it is, so the calls can follow one another in one
    // condition. The last tries an id that isn't there.
    r.check(QStringLiteral("document: a mark already at the back or the front goes no further, and nothing is recorded"),
            !a.arrange(Arrangement::backward, arrow) && !a.arrange(Arrangement::toBack, arrow) &&
                !a.arrange(Arrangement::forward, s.last()) && !a.arrange(Arrangement::toFront, s.last()) &&
                !a.arrange(Arrangement::toFront, 9999));
    {
        const bool movedBack = a.arrange(Arrangement::backward, s[2]);
        r.check(QStringLiteral("document: send backward swaps with the one below"),
                movedBack && idsOf(a).mid(0, 3) == QList<qint64>{s[0], s[2], s[1]});
    }
    // Restores the order of s, with the arrow at the bottom, before the count is taken.
    a.undo();
    const qsizetype count = a.sheet().marks.size();
    const auto copy = a.duplicate(arrow, 14, 14);
    {
        // The copy's id is read only if there is one, and the points are compared only if this
        // first test holds.
        bool ok = copy && a.sheet().marks.size() == count + 1 && a.sheet().marks.last().id == *copy && *copy != arrow;
        if (ok) {
            const Mark& top = a.sheet().marks.last();
            const Mark source = *a.sheet().mark(arrow);
            ok = top.kind == source.kind && top.style == source.style && top.points.size() == source.points.size();
            for (qsizetype i = 0; ok && i < top.points.size(); ++i)
                ok = top.points[i] == source.points[i] + QPointF(14, 14);
        }
        r.check(QStringLiteral("document: duplicate puts a copy on top, a little down and right, with a new id"), ok);
    }
    a.undo();
    r.check(QStringLiteral("document: undo removes the copy"), a.sheet().marks.size() == count && (!copy || !has(a, *copy)));
    a.redo();
    r.check(QStringLiteral("document: redo brings the copy back"),
            copy && a.sheet().marks.size() == count + 1 && a.sheet().marks.last().id == *copy);
    r.check(QStringLiteral("document: duplicating a mark that isn't there does nothing"),
            !a.duplicate(9999, 0, 0) && a.sheet().marks.size() == count + 1);
    // The copy is still on the stack, so removing the arrow brings the number of marks back to
    // count.
    a.remove(arrow);
    r.check(QStringLiteral("document: delete removes just that mark"), a.sheet().marks.size() == count && !has(a, arrow));
    a.undo();
    r.check(QStringLiteral("document: undo of a delete puts the mark back where it was in the stack"),
            a.sheet().marks.size() == count + 1 && a.sheet().marks.first().id == arrow);
    a.redo();
    r.check(QStringLiteral("document: redo deletes it again"), !has(a, arrow));
    // These undo the delete and then the duplicate, leaving two steps to redo for the next change
    // to clear.
    a.undo();
    a.undo();
    r.check(QStringLiteral("document: after an undo there is something to redo"), a.canRedo());
    a.add(line({0, 0}, {10, 10}));
    r.check(QStringLiteral("document: a new change clears what could be redone"), !a.canRedo());

    // Scenario B: gestures.
    Document b(*picture);
    const qint64 box = b.add(plainMark(MarkKind::rectangle, {{10, 10}, {60, 40}}));
    // One step so far: the adding of the box.
    const qsizetype u = b.undoStack().size();
    b.beginGesture();
    // Each offset starts from where the last one left the box, so they add up: 1 + 2 + … + 20 =
    // 210, taking its left edge from 10 to 220.
    for (int k = 1; k <= 20; ++k)
        b.update(b.sheet().mark(box)->offset(k, 0));
    // The box's adding is on the undo stack, but an open gesture holds undo back.
    r.check(QStringLiteral("document: nothing can be undone in the middle of a drag"), !b.canUndo());
    b.endGesture();
    r.check(QStringLiteral("document: a whole drag is one step of undo"),
            b.undoStack().size() == u + 1 && b.sheet().mark(box)->rect().left() == 220);
    b.undo();
    r.check(QStringLiteral("document: …and undoing it goes back to before the drag"), b.sheet().mark(box)->rect().left() == 10);
    b.beginGesture();
    b.update(b.sheet().mark(box)->offset(50, 50));
    b.cancelGesture();
    r.check(QStringLiteral("document: an abandoned drag leaves everything as it was, with nothing recorded"),
            b.sheet().mark(box)->rect().left() == 10 && b.undoStack().size() == u && !b.gestureOpen());
    // A gesture with no update between its begin and end must not leave an empty step.
    b.beginGesture();
    b.endGesture();
    r.check(QStringLiteral("document: a drag that moved nothing records nothing"), b.undoStack().size() == u);
    b.beginGesture();
    // Cancelling also takes back the id that was handed out, so the next mark added gets the same
    // one. The two marks left are the box and that new line.
    const qint64 begun = b.add(line({0, 0}, {5, 5}));
    b.cancelGesture();
    const qint64 next = b.add(line({0, 0}, {5, 5}));
    r.check(QStringLiteral("document: a mark begun in an abandoned drag is gone, and its id is free again"),
            b.sheet().marks.size() == 2 && begun == next);

    // Scenario C: nudges.
    Document c(*picture);
    const qint64 nudged = c.add(line({10, 10}, {50, 10}));
    // Successive updates that carry the same key join into one step of undo. The key names the
    // mark, which keeps runs on different marks apart.
    const QString key = QStringLiteral("nudge-%1").arg(nudged);
    for (int i = 0; i < 5; ++i)
        c.update(c.sheet().mark(nudged)->offset(1, 0), key);
    // One step for adding the line and one for all five nudges, which take x from 10 to 15.
    r.check(QStringLiteral("document: a run of nudges is one step of undo"),
            c.undoStack().size() == 2 && c.sheet().mark(nudged)->points[0] == QPointF(15, 10));
    c.undo();
    r.check(QStringLiteral("document: …which takes the mark back to where the run began"),
            c.sheet().mark(nudged)->points[0] == QPointF(10, 10));
    c.redo();
    // The key is the same as before, but the undo and redo ended the run, so this is a third step.
    c.update(c.sheet().mark(nudged)->offset(1, 0), key);
    r.check(QStringLiteral("document: a nudge after an undo and redo starts a new step"), c.undoStack().size() == 3);

    // Scenario D: revisions.
    Document d(*picture);
    d.add(line({0, 0}, {9, 9}));
    // Kept to show that undo brings back the very number a state had, rather than giving out a new
    // one.
    const qint64 r1 = d.sheet().revision;
    d.add(line({0, 9}, {9, 0}));
    const qint64 r2 = d.sheet().revision;
    d.undo();
    r.check(QStringLiteral("document: every state has its own revision, and undo returns to the earlier one"),
            r1 != 0 && r2 != 0 && r1 != r2 && d.sheet().revision == r1);
    // Goes back to the empty sheet and then forward through both adds, ending at the second
    // revision.
    d.undo();
    d.redo();
    d.redo();
    r.check(QStringLiteral("document: redo returns to the later ones"), d.sheet().revision == r2);

    // Scenario E: the history's limit.
    Document e(*picture);
    // More adds than the limit, or the check would show nothing. Only the oldest steps are
    // forgotten; the 240 marks themselves all stay.
    for (int l = 0; l < 240; ++l)
        e.add(line({0, double(l)}, {9, double(l)}));
    r.check(QStringLiteral("document: undo remembers the last %1 steps and no more").arg(Document::undoLimit),
            e.undoStack().size() == Document::undoLimit && e.sheet().marks.size() == 240);
}

} // namespace Inkwen::SelfTest
