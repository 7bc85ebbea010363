/*
 * Takes the text tool through one continuous session, following the box being typed in, the marks
 * on the picture and the undo count side by side. Words live in the editing state until something
 * finishes them; only then do they become a mark, change one or remove one. The first text's id,
 * original copy and middle point are kept and used again for rewording, so the sections depend on
 * each other's order. A separate editor then shows that making an export job finishes the typing
 * first.
 */
#include "Inkwen/SelfTest/TextChecks.h"

#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <algorithm>

namespace Inkwen::SelfTest {
namespace {

// A missing mark reads as empty text, so a comparison with expected words fails as a check instead
// of reading an empty optional.
QString textOf(const std::optional<Mark>& m) { return m ? m->text : QString(); }

} // namespace

void textChecks(CheckRecorder& r)
{
    const auto picture = greyPicture(400, 300);
    if (!picture) {
        r.check(QStringLiteral("text: the test picture can be made"), false);
        return;
    }
    auto made = makeTestEditor(picture->image, 2);
    Editor& e = *made;
    e.pick(EditorTool::text);
    click(e, {100, 100});
    const double L = TextLayout(QString(), 40).lineHeight();
    // The click marks the left end and the vertical middle of the first line, so the box starts
    // half a line higher. With a line height of 48 a click at y 100 would put the top at 76.
    const QPointF origin(100, 100 - L / 2);
    // An editing state without an id is new text; one with an id is an existing mark being
    // reworded.
    r.check(QStringLiteral("text: a click with the text tool opens a box there, at the medium size (20 pt, 40 px at 2×)"),
            e.editing() && !e.editing()->id && e.editing()->fontSize == 40 && e.editing()->text.isEmpty() &&
                e.editing()->origin == origin && markCount(e) == 0);
    r.check(QStringLiteral("text: while typing, the style shown is the text's"),
            e.styleKind() == MarkKind::text && e.shownTextSize() == TextSize::medium);
    e.setEditingText(QStringLiteral("Click here"));
    r.check(QStringLiteral("text: nothing is on the picture until the words are finished"),
            markCount(e) == 0 && e.editing() && e.editing()->text == u"Click here");
    e.commitText();
    const qint64 s = e.selection().value_or(0);
    // A copy of the mark with its first words. It stays as it was through the rewording, undo and
    // removal below, and gives the position to compare with.
    const auto m = markOf(e, s);
    const QRectF box = m ? m->bounds() : QRectF();
    const QPointF middle = box.center();
    r.check(QStringLiteral("text: Return turns the words into a mark, selected"),
            !e.editing() && markCount(e) == 1 && m && m->kind == MarkKind::text && m->text == u"Click here" && m->size == 40 &&
                m->points == QList<QPointF>{origin} && undoCount(e) == 1);

    // Only white space is typed, which trims to nothing, so neither the mark count nor the undo
    // count may move from 1.
    click(e, {300, 200});
    e.setEditingText(QStringLiteral("   \n "));
    e.commitText();
    r.check(QStringLiteral("text: a box with nothing but spaces in it leaves no mark"),
            markCount(e) == 1 && undoCount(e) == 1 && !e.editing());
    click(e, {300, 200});
    e.setEditingText(QStringLiteral("Second"));
    // One click does two jobs: it commits "Second" as the second mark and opens an empty box here,
    // which the next section fills with "Third".
    click(e, {40, 260});
    r.check(QStringLiteral("text: clicking elsewhere finishes one piece of text and starts the next"),
            markCount(e) == 2 && textOf(topMark(e)) == u"Second" && e.editing() && e.editing()->text.isEmpty());
    e.setEditingText(QStringLiteral("Third  \n"));
    e.pick(EditorTool::select);
    r.check(QStringLiteral("text: choosing another tool finishes the text, without the spaces left on its end"),
            !e.editing() && markCount(e) == 3 && textOf(topMark(e)) == u"Third");
    {
        // Works on a copy, so the editor's marks and undo steps are not touched. The exact
        // doubling also means that the height of the bounds has no fixed margin in it.
        std::optional<Mark> twoLines = m;
        if (twoLines)
            twoLines->text = QStringLiteral("Click here\nthen wait");
        r.check(QStringLiteral("text: Alt+Return's new line makes the text two lines tall"),
                twoLines && twoLines->bounds().height() == 2 * box.height());
    }
    // The select tool is active, so the click count of 2 is what opens the text. The middle was
    // measured on "Click here" and still hits the reworded text, which keeps its origin.
    click(e, middle, 2);
    r.check(QStringLiteral("text: a double click on text opens it for rewording"),
            e.editing() && e.editing()->id == s && e.editing()->text == u"Click here" && e.editing()->fontSize == 40);
    e.setEditingText(QStringLiteral("Click there"));
    e.commitText();
    r.check(QStringLiteral("text: the reworded text replaces the old, in the same place, as one step of undo"),
            textOf(markOf(e, s)) == u"Click there" && m && markOf(e, s) && markOf(e, s)->points == m->points && markCount(e) == 3);
    e.undo();
    r.check(QStringLiteral("text: undo brings the old words back"), textOf(markOf(e, s)) == u"Click here");
    e.redo();
    // Taken after the redo, when the mark already reads "Click there", so committing those words
    // again must leave the count where it is.
    const qsizetype u = undoCount(e);
    click(e, middle, 2);
    e.setEditingText(QStringLiteral("Click there"));
    e.commitText();
    r.check(QStringLiteral("text: rewording to the same words records nothing"),
            undoCount(e) == u && textOf(markOf(e, s)) == u"Click there");
    e.pick(EditorTool::text);
    click(e, middle);
    r.check(QStringLiteral("text: with the text tool, one click on existing text rewords it"), e.editing() && e.editing()->id == s);
    // Committing an empty box over an existing mark deletes it, taking the count from 3 to 2 and
    // clearing the selection. The deletion is a step of its own, which the undo below reverses.
    e.setEditingText(QString());
    e.commitText();
    r.check(QStringLiteral("text: rewording text to nothing removes it"), !markOf(e, s) && markCount(e) == 2 && !e.selection());
    e.undo();
    r.check(QStringLiteral("text: …and undo brings it back"), textOf(markOf(e, s)) == u"Click there");

    // Clear of the reworded text, wherever the pinned font's widths put its end.
    const double clear = markOf(e, s) ? markOf(e, s)->bounds().right() + 7 : 300;
    // The height is the middle of the first text's line, so a click inside its width would reword
    // it instead of opening a new box. An end at 310 gives 317; an end at 250 gives 257, and 300
    // is used.
    click(e, {std::max(300.0, clear), 100});
    e.setEditingText(QStringLiteral("Kept"));
    e.escape();
    r.check(QStringLiteral("text: Escape finishes the text and keeps the words"), !e.editing() && textOf(topMark(e)) == u"Kept");
    click(e, {40, 40});
    e.setEditingText(QStringLiteral("Blue"));
    // With a box open, restyling goes to the text being typed, which has no mark yet, and is
    // carried into the mark on commit.
    e.restyle([](MarkStyle& style) {
        style.color = MarkColor::blue;
        style.backing = true;
    });
    e.setTextSize(TextSize::large);
    r.check(QStringLiteral("text: colour, size and backing can be changed while typing"),
            e.editing() && e.editing()->style.color == MarkColor::blue && e.editing()->style.backing && e.editing()->fontSize == 60);
    e.commitText();
    {
        const auto top = topMark(e);
        r.check(QStringLiteral("text: …and the finished text has them"),
                top && top->style.color == MarkColor::blue && top->style.backing && top->size == 60 && top->text == u"Blue");
    }
    click(e, {200, 280});
    r.check(QStringLiteral("text: the next piece of text starts with the same style"),
            e.editing() && e.editing()->style.color == MarkColor::blue && e.editing()->fontSize == 60 && e.editing()->style.backing);
    // The box is still empty, so this closes it without leaving a mark.
    e.commitText();

    auto second = makeTestEditor(picture->image, 1);
    second->pick(EditorTool::text);
    click(*second, {100, 100});
    second->setEditingText(QStringLiteral("Unfinished"));
    // Making the job has to commit the open text before it gathers the marks; otherwise the sheet
    // would come out empty and the box would stay open.
    const auto job = second->makeExportJob();
    r.check(QStringLiteral("text: copying or saving while still typing takes the words with it"),
            job && job->sheet.marks.size() == 1 && job->sheet.marks.first().text == u"Unfinished" && !second->editing());
}

} // namespace Inkwen::SelfTest
