/*
 * Checks text entry from opening a box to committing it. startText() or reword() opens a box,
 * setEditingText() changes its words, and commitText() turns them into a new mark, a changed one,
 * a removed one or nothing. The sheet and the undo stack are compared around the commit, since
 * typing itself adds no undo step.
 */
#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/tests/EditorFixture.h"

#include <QSignalSpy>

using namespace Inkwen;
using InkwenTest::EditorFixture;

using EditorTyping = EditorFixture;

namespace {

// Taken from an empty layout at the same font size, so the expected positions follow whatever font
// is in use instead of fixed numbers.
double lineHeight(double fontSize) { return TextLayout(QString(), fontSize).lineHeight(); }

} // namespace

TEST_F(EditorTyping, NewBoxesStartOnThePicture)
{
    openPicture(400, 300);
    const double lh = lineHeight(20);
    struct Case {
        QPointF click;
        QPointF origin;
        const char* what;
    };
    // The box is placed so that the click falls halfway down its first line, hence 100 - lh / 2,
    // and is then held inside the picture. At x 400 it moves one font size in, to 380; at y 295
    // the line would not fit, so it starts at 300 - lh.
    for (const Case& c : {Case{{100, 295}, {100, 300 - lh}, "5 pixels from the bottom: one line up"},
                          Case{{-40, 100}, {0, 100 - lh / 2}, "left of the picture: at x 0"},
                          Case{{400, 100}, {380, 100 - lh / 2}, "at the right edge: one em inside"},
                          Case{{100, -50}, {100, 0}, "above the picture"}}) {
        editor->startText(c.click);
        ASSERT_TRUE(editor->editing());
        EXPECT_EQ(editor->editing()->origin, c.origin) << c.what;
        EXPECT_EQ(editor->editing()->fontSize, 20);
        // Committing without words closes the box and adds no mark, which leaves the sheet clean
        // for the next case.
        editor->commitText();
    }
    EXPECT_TRUE(sheet().marks.isEmpty());
}

TEST_F(EditorTyping, TrailingSpaceIsDroppedAndEmptyBoxesAddNothing)
{
    openPicture();
    editor->startText({50, 50});
    // The spaces in front are kept; the spaces and the line break after the word are cut.
    editor->setEditingText(QStringLiteral("  Words   \n"));
    editor->commitText();
    ASSERT_EQ(sheet().marks.size(), 1);
    EXPECT_EQ(sheet().marks.first().text, u"  Words");
    EXPECT_EQ(editor->selection(), sheet().marks.first().id);
    const qsizetype steps = undoSteps();
    editor->startText({50, 150});
    // Nothing remains once the trailing space is cut, so this counts as an empty box.
    editor->setEditingText(QStringLiteral("   \n \t"));
    editor->commitText();
    EXPECT_EQ(sheet().marks.size(), 1);
    EXPECT_EQ(undoSteps(), steps);
}

TEST_F(EditorTyping, Rewording)
{
    openPicture();
    editor->startText({50, 50});
    editor->setEditingText(QStringLiteral("First"));
    editor->commitText();
    // A copy, so it keeps the first words and size after the sheet's mark has changed.
    const Mark mark = sheet().marks.first();

    const qsizetype steps = undoSteps();
    editor->reword(mark);
    editor->commitText();
    EXPECT_EQ(undoSteps(), steps) << "the same words, style and size record nothing";

    editor->reword(mark);
    // The size goes from 20 to 30 in the open box and is committed along with the words, so both
    // make one step.
    editor->setTextSize(TextSize::large);
    editor->setEditingText(QStringLiteral("Bigger"));
    editor->commitText();
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(sheet().marks.first().size, 30);
    EXPECT_EQ(sheet().marks.first().text, u"Bigger");

    editor->reword(*editor->selectedMark());
    // Emptying an existing mark's text removes the mark on commit. That is a step of its own, so
    // one undo brings the mark back.
    editor->setEditingText(QString());
    editor->commitText();
    EXPECT_TRUE(sheet().marks.isEmpty()) << "rewording to nothing removes it";
    EXPECT_FALSE(editor->selection());
    EXPECT_EQ(undoSteps(), steps + 2);
    editor->undo();
    EXPECT_EQ(sheet().marks.size(), 1);
}

TEST_F(EditorTyping, AVanishedMarkComesBackAsNewText)
{
    openPicture();
    editor->startText({50, 50});
    editor->setEditingText(QStringLiteral("Kept"));
    editor->commitText();
    const Mark mark = sheet().marks.first();
    editor->reword(mark);
    editor->setEditingText(QStringLiteral("Kept still"));
    // The mark goes while its words are open (an undo of its adding, say).
    Document& doc = const_cast<Document&>(*editor->document());
    // Goes past the editor, whose open box still refers to this id. The commit finds no such mark
    // and adds the words as a new one at the old place, with a new id.
    doc.remove(mark.id);
    editor->commitText();
    ASSERT_EQ(sheet().marks.size(), 1);
    EXPECT_EQ(sheet().marks.first().text, u"Kept still");
    EXPECT_EQ(sheet().marks.first().points[0], mark.points[0]);
    EXPECT_NE(sheet().marks.first().id, mark.id);
}

TEST_F(EditorTyping, EqualWordsSendNoChange)
{
    openPicture();
    QSignalSpy spy(editor.get(), &Editor::changed);
    // No box is open, so the words are ignored and no signal goes out.
    editor->setEditingText(QStringLiteral("nobody is typing"));
    EXPECT_EQ(spy.count(), 0);
    editor->startText({10, 10});
    editor->setEditingText(QStringLiteral("a"));
    // Counted after the first "a", so that the signals from opening the box and typing it do not
    // matter.
    const int before = spy.count();
    editor->setEditingText(QStringLiteral("a"));
    EXPECT_EQ(spy.count(), before);
    editor->setEditingText(QStringLiteral("ab"));
    EXPECT_EQ(spy.count(), before + 1);
}
