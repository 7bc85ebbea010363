#include "Inkwen/tests/EditorFixture.h"

using namespace Inkwen;
using InkwenTest::EditorFixture;

using EditorCommands = EditorFixture;

TEST_F(EditorCommands, CanArrangeFollowsThePlaceInTheStack)
{
    openPicture();
    for (Arrangement a : {Arrangement::forward, Arrangement::backward, Arrangement::toFront, Arrangement::toBack})
        EXPECT_FALSE(editor->canArrange(a)) << "nothing selected";
    const qint64 only = draw(EditorTool::rectangle, {{10, 10}, {60, 60}});
    editor->select(only);
    for (Arrangement a : {Arrangement::forward, Arrangement::backward, Arrangement::toFront, Arrangement::toBack})
        EXPECT_FALSE(editor->canArrange(a)) << "the only mark";
    draw(EditorTool::rectangle, {{100, 10}, {160, 60}});
    const qint64 top = draw(EditorTool::rectangle, {{200, 10}, {260, 60}});
    editor->select(top);
    EXPECT_FALSE(editor->canArrange(Arrangement::forward));
    EXPECT_FALSE(editor->canArrange(Arrangement::toFront));
    EXPECT_TRUE(editor->canArrange(Arrangement::backward));
    EXPECT_TRUE(editor->canArrange(Arrangement::toBack));
    editor->select(only);
    EXPECT_TRUE(editor->canArrange(Arrangement::forward));
    EXPECT_FALSE(editor->canArrange(Arrangement::toBack));
    EXPECT_TRUE(editor->arrange(Arrangement::toFront));
    EXPECT_EQ(sheet().marks.last().id, only);
    editor->select(999);
    EXPECT_FALSE(editor->selection());
}

TEST_F(EditorCommands, DuplicateLandsFourteenPointsAwayOnTop)
{
    openPicture(800, 600, 2);
    const qint64 id = draw(EditorTool::rectangle, {{100, 100}, {200, 150}});
    draw(EditorTool::ellipse, {{300, 300}, {400, 400}});
    editor->select(id);
    const qsizetype steps = undoSteps();
    editor->duplicateSelection();
    const Mark copy = sheet().marks.last();
    EXPECT_EQ(editor->selection(), copy.id);
    EXPECT_EQ(copy.rect(), QRectF(128, 128, 100, 50));
    editor->undo();
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(sheet().marks.size(), 2);

    const qint64 edge = draw(EditorTool::rectangle, {{780, 100}, {800, 150}});
    editor->select(edge);
    editor->duplicateSelection();
    EXPECT_EQ(sheet().marks.last().bounds().center().x(), 800) << "the middle stays on the picture";
}

TEST_F(EditorCommands, ADuplicatedStepTakesTheNextNumber)
{
    openPicture();
    editor->pick(EditorTool::step);
    for (int i = 0; i < 3; ++i)
        stroke({{50.0 + i * 60, 50}});
    const qint64 second = sheet().marks[1].id;
    editor->select(second);
    editor->duplicateSelection();
    EXPECT_EQ(sheet().stepNumber(*editor->selection()), 4);
}

TEST_F(EditorCommands, Delete)
{
    openPicture();
    EXPECT_FALSE(editor->deleteSelection());
    const qint64 a = draw(EditorTool::rectangle, {{10, 10}, {60, 60}});
    draw(EditorTool::rectangle, {{100, 10}, {160, 60}});
    editor->select(a);
    EXPECT_TRUE(editor->deleteSelection());
    EXPECT_FALSE(editor->selection());
    EXPECT_EQ(sheet().marks.size(), 1);
    editor->undo();
    EXPECT_EQ(sheet().marks.first().id, a) << "back in its place";
}
