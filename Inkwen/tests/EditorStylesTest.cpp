/*
 * Checks which style the editor shows and what a style change acts on. An open text box comes
 * first, then the selected mark or the tool's own kind. A change also becomes the remembered style
 * for that kind, kept in the settings and outside undo. Text sizes follow the picture's unit and
 * are recognised from the size stored in the mark.
 */
#include "Inkwen/tests/EditorFixture.h"

using namespace Inkwen;
using InkwenTest::EditorFixture;

using EditorStyles = EditorFixture;

TEST_F(EditorStyles, WhichKindAndStyleAreShown)
{
    editor->pick(EditorTool::select);
    // The select tool draws nothing itself, so with no selection there is no kind, the style shown
    // is the default and a colour change has no target.
    EXPECT_FALSE(editor->styleKind());
    EXPECT_EQ(editor->shownStyle(), MarkStyle{});
    EXPECT_FALSE(editor->shownTextSize());
    editor->setColor(MarkColor::blue);
    EXPECT_FALSE(store->values.contains(QStringLiteral("styles"))) << "nothing to restyle, nothing saved";

    openPicture();
    editor->pick(EditorTool::highlighter);
    EXPECT_EQ(editor->styleKind(), MarkKind::highlighter);
    EXPECT_EQ(editor->shownStyle().color, MarkColor::yellow);
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->pick(EditorTool::select);
    editor->select(id);
    EXPECT_EQ(editor->styleKind(), MarkKind::rectangle);
    editor->startText({100, 100});
    EXPECT_EQ(editor->styleKind(), MarkKind::text) << "typed text comes first";
    EXPECT_EQ(editor->shownTextSize(), TextSize::medium);
}

TEST_F(EditorStyles, RestyleActsOnTypedTextOrTheSelectionAndIsRemembered)
{
    editor->pick(EditorTool::arrow);
    // No picture is open, so this changes just the arrow tool's remembered style; the line keeps
    // its red.
    editor->setColor(MarkColor::blue);
    EXPECT_EQ(editor->style(MarkKind::arrow).color, MarkColor::blue);
    EXPECT_EQ(editor->style(MarkKind::line).color, MarkColor::red);
    EXPECT_EQ(InkwenSettings(store).styles().value(MarkKind::arrow).color, MarkColor::blue) << "saved";

    openPicture();
    editor->startText({50, 50});
    const qsizetype before = undoSteps();
    // Both changes go to the open text box and reach the sheet with commitText(), which is why the
    // undo count stays put here.
    editor->restyle([](MarkStyle& s) {
        s.color = MarkColor::blue;
        s.backing = true;
    });
    EXPECT_EQ(undoSteps(), before) << "typed text is restyled without a step";
    EXPECT_TRUE(editor->editing()->style.backing);
    editor->setEditingText(QStringLiteral("Styled"));
    editor->commitText();
    EXPECT_EQ(sheet().marks.last().style.color, MarkColor::blue);

    const qint64 arrow = draw(EditorTool::arrow, {{10, 100}, {200, 150}});
    editor->pick(EditorTool::select);
    editor->select(arrow);
    // Makes the blue arrow thick first, so that the next call really changes both fields and
    // proves that they share one step.
    editor->setThickness(Thickness::thick);
    const qsizetype steps = undoSteps();
    editor->restyle([](MarkStyle& s) {
        s.color = MarkColor::green;
        s.thickness = Thickness::thin;
    });
    EXPECT_EQ(undoSteps(), steps + 1) << "two fields, one step";
    editor->setColor(MarkColor::green);
    EXPECT_EQ(undoSteps(), steps + 1) << "an equal style records nothing";
    EXPECT_EQ(editor->style(MarkKind::arrow), sheet().mark(arrow)->style) << "the whole style is remembered";
    // Undo brings the mark back to blue but must leave the remembered style alone, as that belongs
    // to the settings and not to the document.
    editor->undo();
    EXPECT_EQ(sheet().mark(arrow)->style.color, MarkColor::blue);
    EXPECT_EQ(editor->style(MarkKind::arrow).color, MarkColor::green) << "undo leaves the remembered style";
}

TEST_F(EditorStyles, TextSizes)
{
    // With a unit of 2 the sizes double: large text is 60 here, against 30 in a picture of unit 1.
    openPicture(800, 600, 2);
    editor->pick(EditorTool::step);
    stroke({{200, 200}});
    const qint64 step = *editor->selection();
    editor->setTextSize(TextSize::large);
    EXPECT_EQ(sheet().mark(step)->size, 42);
    // A new size leaves the mark's point where it was; the text's corner is held in the same way
    // below.
    EXPECT_EQ(sheet().mark(step)->points[0], QPointF(200, 200));
    EXPECT_EQ(editor->shownTextSize(), TextSize::large);

    editor->pick(EditorTool::text);
    editor->startText({100, 100});
    editor->setEditingText(QStringLiteral("Sized"));
    editor->commitText();
    const qint64 text = *editor->selection();
    const QPointF corner = sheet().mark(text)->points[0];
    editor->pick(EditorTool::select);
    editor->select(text);
    editor->setTextSize(TextSize::large);
    EXPECT_EQ(sheet().mark(text)->size, 60);
    EXPECT_EQ(sheet().mark(text)->points[0], corner);

    Mark odd = *sheet().mark(text);
    odd.size = 49;
    // Changes the mark directly in the document, because setTextSize() can give it no size between
    // the named ones.
    const_cast<Document&>(*editor->document()).update(odd);
    EXPECT_FALSE(editor->shownTextSize()) << "a size of its own shows no step";
    // The match allows for small rounding: 0.005 off still counts as large, while 49 matches no
    // size.
    odd.size = 60.005;
    const_cast<Document&>(*editor->document()).update(odd);
    EXPECT_EQ(editor->shownTextSize(), TextSize::large);

    const qint64 line = draw(EditorTool::line, {{10, 400}, {300, 400}});
    editor->pick(EditorTool::select);
    editor->select(line);
    const auto lineStyle = editor->style(MarkKind::line);
    // A line has no text size, so the call must leave even its remembered style unchanged.
    editor->setTextSize(TextSize::small);
    EXPECT_EQ(editor->style(MarkKind::line), lineStyle);
    EXPECT_FALSE(editor->shownTextSize());
}
