/*
 * Checks the state the editor keeps between gestures: tool, remembered styles, selection, crop,
 * view, status line and undo. Settings are written to the shared store and read back by building
 * another editor over it. Several tests stop halfway through a gesture, with a press and drag but
 * no release, to see what a tool change or an undo does then.
 */
#include "Inkwen/tests/EditorFixture.h"

#include <QSignalSpy>

using namespace Inkwen;
using InkwenTest::EditorFixture;

using EditorState = EditorFixture;

TEST_F(EditorState, ANewEditorTakesTheRememberedToolButNeverCrop)
{
    EXPECT_EQ(editor->tool(), EditorTool::arrow);
    EXPECT_EQ(editor->zoom(), ZoomMode::fitted());
    EXPECT_EQ(editor->viewport(), QSizeF(760, 560));
    EXPECT_FALSE(editor->notice());
    EXPECT_TRUE(editor->status().isEmpty());
    EXPECT_FALSE(editor->canUndo());

    // Written straight into the store, because picking crop in an editor does not save it.
    store->values.insert(QStringLiteral("tool"), QStringLiteral("crop"));
    EXPECT_EQ(make()->tool(), EditorTool::arrow);
    store->values.insert(QStringLiteral("tool"), QStringLiteral("pen"));
    MarkStyle blue;
    blue.color = MarkColor::blue;
    // Has to come before make(), so that the new editor finds the style. Only the pen is stored;
    // the highlighter falls back to its default yellow.
    InkwenSettings(store).setStyles({{MarkKind::pen, blue}});
    const auto remembered = make();
    EXPECT_EQ(remembered->tool(), EditorTool::pen);
    EXPECT_EQ(remembered->style(MarkKind::pen).color, MarkColor::blue);
    EXPECT_EQ(remembered->style(MarkKind::highlighter).color, MarkColor::yellow);
}

TEST_F(EditorState, StatusCountsTheMarks)
{
    openPicture();
    EXPECT_EQ(editor->status(), u"shot · no marks yet");
    draw(EditorTool::rectangle, {{10, 10}, {60, 60}});
    EXPECT_EQ(editor->status(), u"shot · 1 mark");
    draw(EditorTool::rectangle, {{100, 10}, {160, 60}});
    draw(EditorTool::line, {{10, 100}, {160, 160}});
    EXPECT_EQ(editor->status(), u"shot · 3 marks");
    // A new picture starts counting from no marks, and without a name the status calls it pasted.
    openPicture(400, 300, 1, std::nullopt);
    EXPECT_EQ(editor->status(), u"Pasted picture · no marks yet");
}

TEST_F(EditorState, AToolChangeMidDragUndoesTheHalfDoneGesture)
{
    openPicture();
    editor->pick(EditorTool::rectangle);
    editor->press(at({10, 10}));
    editor->drag(at({80, 80}));
    // A mark is on the sheet from the drag on, before any release, so a tool change has to take it
    // off again.
    ASSERT_EQ(sheet().marks.size(), 1);
    editor->pick(EditorTool::ellipse);
    EXPECT_TRUE(sheet().marks.isEmpty()) << "the half-drawn mark is gone";
    EXPECT_EQ(undoSteps(), 0);

    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->pick(EditorTool::select);
    // The left edge runs from y 10 to 80 with handles at 10, 45 and 80. At y 25 the nearest is 15
    // away, beyond the reach of 7, so this is a move.
    editor->press(at({10, 25}));
    editor->drag(at({60, 90}));
    EXPECT_NE(sheet().mark(id)->points[0], QPointF(10, 10));
    editor->pick(EditorTool::arrow);
    EXPECT_EQ(sheet().mark(id)->points[0], QPointF(10, 10)) << "the half-moved mark is back";
    // The one step is the drawing; the abandoned move adds none.
    EXPECT_EQ(undoSteps(), 1);
}

TEST_F(EditorState, ToolChoicesAndWhatTheyKeep)
{
    openPicture();
    const qint64 id = draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    EXPECT_EQ(editor->selection(), id);
    editor->pick(EditorTool::select);
    EXPECT_EQ(editor->selection(), id) << "select keeps the selection";
    editor->pick(EditorTool::arrow);
    EXPECT_FALSE(editor->selection());
    EXPECT_EQ(store->values.value(QStringLiteral("tool")), QVariant(QStringLiteral("arrow")));
    editor->pick(EditorTool::crop);
    EXPECT_EQ(store->values.value(QStringLiteral("tool")), QVariant(QStringLiteral("arrow"))) << "crop is never kept";
    editor->press(at({10, 10}));
    editor->drag(at({100, 100}));
    editor->release(at({100, 100}));
    ASSERT_TRUE(editor->cropRect());
    // Any real change of tool away from crop drops the rectangle, as the pen shows below, so
    // picking crop again must do nothing.
    editor->pick(EditorTool::crop);
    EXPECT_TRUE(editor->cropRect()) << "picking the current tool changes nothing";
    editor->pick(EditorTool::pen);
    EXPECT_FALSE(editor->cropRect());
    EXPECT_EQ(store->values.value(QStringLiteral("tool")), QVariant(QStringLiteral("pen")));
}

TEST_F(EditorState, ScrollingStopsWithTheEdge24PointsInside)
{
    openPicture(2000, 1000);
    editor->zoomTo(1);
    editor->scroll(100000, 100000);
    const CanvasTransform far = editor->transform(editor->viewport());
    // The picture's left and top edges stop 24 inside the viewport, however far the scroll asks to
    // go.
    EXPECT_DOUBLE_EQ(far.originX, 24);
    EXPECT_DOUBLE_EQ(far.originY, 24);
    editor->scroll(-100000, -100000);
    const CanvasTransform other = editor->transform(editor->viewport());
    // At zoom 1 the right edge is the origin plus 2000. It stops at 736 of the viewport's 760, and
    // the bottom edge at 536 of 560.
    EXPECT_DOUBLE_EQ(other.originX + 2000, 760 - 24);
    EXPECT_DOUBLE_EQ(other.originY + 1000, 560 - 24);

    openPicture(200, 100);
    // The new picture is fitted and smaller than the viewport, so scrolling leaves its centre at
    // half of 200 × 100.
    editor->scroll(500, -300);
    EXPECT_EQ(editor->center(), QPointF(100, 50)) << "a picture that fits stays centred";
}

TEST_F(EditorState, ChangesAreSignalledOnlyWhenSomethingChanged)
{
    QSignalSpy spy(editor.get(), &Editor::changed);
    // Passing the current values back must not send a signal, or listeners would be told of
    // changes that did not happen.
    editor->setViewport(editor->viewport());
    editor->pick(editor->tool());
    EXPECT_EQ(spy.count(), 0);
    editor->setViewport(QSizeF(900, 700));
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(EditorState, UndoIsRefusedWhileAGestureIsOpen)
{
    openPicture();
    draw(EditorTool::rectangle, {{10, 10}, {80, 80}});
    editor->pick(EditorTool::select);
    editor->press(at({10, 25}));
    editor->drag(at({40, 60}));
    // The drawing is already on the undo stack, but the open move blocks undoing it until the
    // release.
    EXPECT_FALSE(editor->canUndo());
    editor->release(at({40, 60}));
    EXPECT_TRUE(editor->canUndo());
    // Two undos are needed: the first takes back the move, the second the drawing. The redo below
    // restores the drawing alone.
    editor->undo();
    editor->undo();
    EXPECT_TRUE(sheet().marks.isEmpty());
    EXPECT_TRUE(editor->canRedo());
    editor->redo();
    EXPECT_EQ(sheet().marks.size(), 1);
}
