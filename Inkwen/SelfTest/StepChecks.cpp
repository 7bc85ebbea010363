/*
 * Drives an editor with clicks and drags to check how step marks are numbered. stepChecks drops
 * four steps and hands the same editor, with their ids, to renumberingChecks, which removes,
 * restores, reorders and copies them. Each check there starts from the state the one before left
 * behind, so moving or dropping an operation changes the numbers expected later.
 */
#include "Inkwen/SelfTest/StepChecks.h"

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <QSet>

namespace Inkwen::SelfTest {
namespace {

// Gives none when there is no document, and passes on the sheet's own answer otherwise.
std::optional<int> numberOf(const Editor& editor, qint64 id)
{
    return editor.document() ? editor.document()->sheet().stepNumber(id) : std::nullopt;
}

// Draws a line and looks up its number through the selection the stroke leaves. This adds a mark
// to the editor, and with nothing selected the answer is true.
bool lineHasNoStepNumber(Editor& editor)
{
    if (editor.tool() != EditorTool::line)
        editor.pick(EditorTool::line);
    dragStroke(editor, {{10, 280}, {32.5, 280}, {55, 280}, {77.5, 280}, {100, 280}});
    if (!editor.selection() || !editor.document())
        return true;
    return !numberOf(editor, *editor.selection());
}

} // namespace

void stepChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(400, 300);
    if (!picture) {
        // Recorded as a failure so that a missing picture does not let the whole group pass
        // unnoticed.
        r.check(QStringLiteral("steps: the test picture can be made"), false);
        return;
    }
    auto editorMade = makeTestEditor(picture->image, 2);
    Editor& editor = *editorMade;
    editor.pick(EditorTool::step);
    for (QPointF at : {QPointF(50, 50), QPointF(150, 50), QPointF(250, 50), QPointF(350, 50)})
        click(editor, at);
    // The ids are kept in mark order, so dropped[0] is the step numbered 1 as long as nothing has
    // been rearranged.
    const QList<qint64> dropped = markIDs(editor);

    bool first = stepNumbers(editor) == QList<int>{1, 2, 3, 4};
    if (editor.document()) {
        const auto& marks = editor.document()->sheet().marks;
        const QList<QPointF> places{{50, 50}, {150, 50}, {250, 50}, {350, 50}};
        first = first && marks.size() == 4;
        // The loop stops at the first mismatch, and because first already requires four marks,
        // places[i] stays in range.
        for (qsizetype i = 0; first && i < marks.size(); ++i)
            first = marks[i].kind == MarkKind::step && marks[i].size == 30 && marks[i].points == QList<QPointF>{places[i]};
    }
    r.check(QStringLiteral("steps: each click drops the next number, at the medium size (15 pt radius, 30 px at 2×)"), first);
    // Four clicks must leave exactly four undo entries, so a click that recorded two, or none,
    // fails here.
    r.check(QStringLiteral("steps: each drop is one step of undo, and the last one dropped is selected"),
            editor.document() && editor.document()->undoStack().size() == 4 &&
                (dropped.isEmpty() ? !editor.selection() : editor.selection() == dropped.last()));

    renumberingChecks(r, editor, dropped);
}

void renumberingChecks(CheckRecorder& r, Editor& editor, const QList<qint64>& dropped)
{
    // Every one of the four steps dropped is read below: without them all the
    // group cannot go on.
    if (dropped.size() < 4) {
        r.check(QStringLiteral("steps: removing one renumbers those after it"), false,
                [&] { return QStringLiteral("only %1 steps were dropped").arg(dropped.size()); });
        return;
    }
    // With the steps called A, B, C and D, removing B must leave A, C and D numbered 1, 2 and 3.
    editor.select(dropped[1]);
    editor.deleteSelection();
    r.check(QStringLiteral("steps: removing one renumbers those after it"),
            stepNumbers(editor) == QList<int>{1, 2, 3} && markIDs(editor) == QList<qint64>{dropped[0], dropped[2], dropped[3]});
    editor.undo();
    r.check(QStringLiteral("steps: undo brings it back with its old number"),
            stepNumbers(editor) == QList<int>{1, 2, 3, 4} && numberOf(editor, dropped[1]) == 2);
    // Besides being checked itself, the redo takes B away again, and the numbers expected from
    // here on count on that.
    editor.redo();
    r.check(QStringLiteral("steps: redo removes it and renumbers again"), stepNumbers(editor) == QList<int>{1, 2, 3});
    // No tool is picked here: the click relies on the step tool chosen in stepChecks. Three steps
    // remain, so the new one must be 4.
    click(editor, {100, 200});
    r.check(QStringLiteral("steps: the next step dropped takes the next number, not the gap"),
            editor.selection() && numberOf(editor, *editor.selection()) == 4);
    // A moves to the end of the mark order but must stay 1, which shows that a number does not
    // follow from the place in that order.
    editor.select(dropped[0]);
    editor.arrange(Arrangement::toFront);
    r.check(QStringLiteral("steps: bringing a step forward doesn't change its number"),
            numberOf(editor, dropped[0]) == 1 && !markIDs(editor).isEmpty() && markIDs(editor).last() == dropped[0]);
    // The copy is the fifth step present, so it takes 5 and the original keeps 1.
    editor.duplicateSelection();
    r.check(QStringLiteral("steps: a duplicated step is a new step with the next number"),
            editor.selection() && *editor.selection() != dropped[0] && numberOf(editor, *editor.selection()) == 5 &&
                numberOf(editor, dropped[0]) == 1);
    editor.select(dropped[0]);
    editor.deleteSelection();
    const QList<int> numbers = stepNumbers(editor);
    // Four steps are left and C is now the earliest. The set ignores the order of the list, and
    // the size check rules out a repeated number.
    r.check(QStringLiteral("steps: removing the first renumbers every other one"),
            QSet<int>(numbers.begin(), numbers.end()) == QSet<int>{1, 2, 3, 4} && numbers.size() == 4 &&
                numberOf(editor, dropped[2]) == 1);
    editor.pick(EditorTool::step);
    dragStroke(editor, {{300, 200}, {330, 240}});
    // Read before the undo, which takes the mark away; its id is then used to confirm that it is
    // gone.
    const auto placed = editor.selectedMark();
    const qsizetype before = editor.document()->undoStack().size() - 1;
    editor.undo();
    // One undo removing the mark altogether shows that drop and drag share an entry; with two
    // entries the step would still be there, back at (300, 200).
    r.check(QStringLiteral("steps: a step dropped and dragged into place lands where it was let go, as one step of undo"),
            placed && placed->points == QList<QPointF>{{330, 240}} && editor.document()->undoStack().size() == before &&
                !editor.document()->sheet().mark(placed->id));
    // This comes last because it adds a line to the editor.
    r.check(QStringLiteral("steps: a mark that isn't a step has no number"), lineHasNoStepNumber(editor));
}

} // namespace Inkwen::SelfTest
