/*
 * Drives the editor with pointer gestures and checks what they leave on the sheet, in the
 * selection, in the crop and on the undo stack. Strokes run through press, drag and release in
 * picture coordinates, with a reach that decides how near a handle counts as hit. Many tests build
 * on the state the stroke before left, so the order of strokes and their coordinates belong
 * together.
 */
#include "Inkwen/tests/EditorFixture.h"

#include <cmath>

using namespace Inkwen;
using InkwenTest::EditorFixture;
using InkwenTest::mark;

using EditorGestures = EditorFixture;

TEST_F(EditorGestures, ClicksAndTinyDragsDrawNothing)
{
    openPicture();
    editor->pick(EditorTool::rectangle);
    stroke({{50, 50}});
    EXPECT_TRUE(sheet().marks.isEmpty());
    EXPECT_EQ(undoSteps(), 0);
    EXPECT_FALSE(editor->selection());
    stroke({{50, 50}, {53, 53}});
    EXPECT_TRUE(sheet().marks.isEmpty()) << "3 points at 100 %";
    EXPECT_EQ(undoSteps(), 0);
    // The middle point steers the drag but is not kept: a rectangle stores its first and last
    // points.
    stroke({{50, 50}, {70, 60}, {90, 80}});
    ASSERT_EQ(sheet().marks.size(), 1);
    EXPECT_EQ(editor->selection(), sheet().marks.first().id);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(sheet().marks.first().points, (QList<QPointF>{{50, 50}, {90, 80}}));
}

TEST_F(EditorGestures, TooSmallDependsOnTheReach)
{
    struct Case {
        Mark mark;
        double reach;
        bool tooSmall;
    };
    // The limit grows with the reach: at 7 a side of 4 is too small and 5 × 5 is enough, while at
    // 1 even 4 × 4 passes. One thin side is enough to fail a blur or rectangle, however long the
    // other is. Pen and step marks pass with a single point.
    for (const Case& c : {Case{mark(MarkKind::line, {{0, 0}, {4, 0}}), 7, true},
                          Case{mark(MarkKind::blur, {{0, 0}, {4, 100}}), 7, true},
                          Case{mark(MarkKind::blur, {{0, 0}, {5, 5}}), 7, false},
                          Case{mark(MarkKind::blur, {{0, 0}, {4, 4}}), 1, false},
                          Case{mark(MarkKind::rectangle, {{0, 0}, {4, 100}}), 7, true},
                          Case{mark(MarkKind::pen, {{0, 0}}), 7, false},
                          Case{mark(MarkKind::step, {{0, 0}}, {}, 1), 7, false}})
        EXPECT_EQ(c.mark.isTooSmall(c.reach), c.tooSmall) << MarkKinds::rawValue(c.mark.kind).toStdString();
}

TEST_F(EditorGestures, ShiftConstrainsAndTheAnchorStaysOnThePicture)
{
    openPicture(400, 300);
    draw(EditorTool::arrow, {{-50, 100}, {100, 150}});
    EXPECT_EQ(sheet().marks.last().points[0], QPointF(0, 100)) << "anchored on the edge";

    editor->pick(EditorTool::arrow);
    // The drag ends 100 across and about 83.9 down, which is 40°; snapping to 45° makes both
    // distances equal.
    stroke({{100, 100}, {200, 100 + 100 * std::tan(40 * M_PI / 180)}}, true);
    const QPointF d = sheet().marks.last().points[1] - sheet().marks.last().points[0];
    EXPECT_NEAR(d.x(), d.y(), 1e-9) << "40° lands on 45°";

    editor->pick(EditorTool::rectangle);
    // The drag asks for 150 × 30. The longer side would set the square, but only 50 is left
    // between x 350 and the picture's edge at 400, so both sides become 50.
    stroke({{350, 100}, {500, 130}}, true);
    EXPECT_EQ(sheet().marks.last().rect(), QRectF(350, 100, 50, 50)) << "a square held by the picture";

    editor->pick(EditorTool::ellipse);
    stroke({{100, 100}, {160, 130}}, true);
    EXPECT_EQ(sheet().marks.last().rect(), QRectF(100, 100, 60, 60)) << "a circle";

    const qint64 id = sheet().marks.last().id;
    // The circle has its centre at (130, 130) and radius 30. A press 21 right of and 21 above the
    // centre is about 29.7 from it, so on the outline; the later presses keep that offset as the
    // circle moves.
    editor->pick(EditorTool::select);
    // Pressed on the circle's outline, away from its handles.
    stroke({{151, 109}, {181, 129}}, true);
    // The drag is 30 across and 20 down; the larger part wins and the other is dropped, so only x
    // changes, from 100 to 130.
    EXPECT_EQ(sheet().mark(id)->rect(), QRectF(130, 100, 60, 60)) << "a horizontal move";
    stroke({{181, 109}, {191, 149}}, true);
    EXPECT_EQ(sheet().mark(id)->rect(), QRectF(130, 140, 60, 60)) << "a vertical move";
    stroke({{181, 149}, {201, 169}}, true);
    EXPECT_EQ(sheet().mark(id)->rect(), QRectF(150, 140, 60, 60)) << "a tie moves horizontally";
}

TEST_F(EditorGestures, PenStrokes)
{
    openPicture(1200, 800);
    QList<QPointF> straight;
    // Each point goes 1.5 across and 0.75 down, so all 500 lie on one line and the stroke can be
    // reduced to its two ends.
    for (int i = 0; i < 500; ++i)
        straight.append(QPointF(100 + i * 1.5, 100 + i * 0.75));
    draw(EditorTool::pen, straight);
    EXPECT_EQ(sheet().marks.last().points, (QList<QPointF>{straight.first(), straight.last()}));
    editor->pick(EditorTool::pen);
    stroke({{50, 50}});
    EXPECT_EQ(sheet().marks.last().points, (QList<QPointF>{{50, 50}})) << "a click leaves a dot";
}

TEST_F(EditorGestures, StepsArePlacedAndThenMoved)
{
    openPicture();
    editor->pick(EditorTool::step);
    stroke({{100, 100}});
    ASSERT_EQ(sheet().marks.size(), 1);
    const Mark step = sheet().marks.first();
    EXPECT_EQ(step.kind, MarkKind::step);
    EXPECT_EQ(step.size, 15);
    EXPECT_EQ(editor->selection(), step.id);
    // The step tool is still picked, but the press lands on the existing step, so the drag shifts
    // it by (40, 20) instead of placing another.
    stroke({{100, 100}, {140, 120}});
    EXPECT_EQ(sheet().marks.size(), 1) << "a second press moves it";
    EXPECT_EQ(sheet().marks.first().points[0], QPointF(140, 120));
}

TEST_F(EditorGestures, SelectingMovingAndResizing)
{
    openPicture();
    // A double click on a text mark with the select tool rewords it.
    editor->pick(EditorTool::text);
    editor->press(at({50, 200}));
    editor->setEditingText(QStringLiteral("Hello"));
    editor->commitText();
    const qint64 textID = *editor->selection();
    editor->pick(EditorTool::select);
    const QPointF inside = sheet().mark(textID)->bounds().center();
    // The 2 is the click count, which makes this press open the text for rewording.
    editor->press(at(inside, false, 2));
    ASSERT_TRUE(editor->editing());
    EXPECT_EQ(editor->editing()->id, textID);
    editor->commitText();

    // The selected mark's handle wins over a mark lying on top of it.
    const qint64 big = draw(EditorTool::rectangle, {{100, 50}, {300, 250}});
    const qint64 small = draw(EditorTool::rectangle, {{280, 100}, {320, 150}});
    editor->pick(EditorTool::select);
    editor->select(big);
    // (300, 150) is the middle of the big rectangle's right edge and also lies on the small one's
    // bottom edge. The handle of the selected mark is tried first, so the right edge moves by 20
    // and the width goes from 200 to 220.
    stroke({{300, 150}, {320, 150}});
    EXPECT_EQ(sheet().mark(big)->rect(), QRectF(100, 50, 220, 200));
    EXPECT_EQ(sheet().mark(small)->rect(), QRectF(280, 100, 40, 50));
    // Where both are hit, the select tool picks the one on top.
    editor->select(big);
    // This is the small rectangle's top right corner and a point on the big one's right edge. The
    // big one's nearest handle is 50 away, so its selection gives no precedence here.
    editor->press(at({320, 100}));
    EXPECT_EQ(editor->selection(), small);
    editor->release(at({320, 100}));

    const qsizetype steps = undoSteps();
    // (290, 100) is on the small rectangle's top edge, 10 from the handles at x 280 and 300. That
    // is beyond the reach of 7, so the press moves the mark rather than resizing it.
    stroke({{290, 100}, {291, 100}, {290, 100}});
    EXPECT_EQ(undoSteps(), steps) << "moving 1 pixel and back records nothing";
    stroke({{290, 100}, {330, 100}});
    EXPECT_EQ(undoSteps(), steps + 1);
    EXPECT_EQ(sheet().mark(small)->rect(), QRectF(320, 100, 40, 50));

    editor->select(big);
    // Pulling the right handle from 320 to 102 would leave a width of 2, so the release restores
    // the old rectangle and adds no undo step.
    stroke({{320, 150}, {102, 150}});
    EXPECT_EQ(sheet().mark(big)->rect(), QRectF(100, 50, 220, 200)) << "2 pixels wide springs back";
    EXPECT_EQ(undoSteps(), steps + 1);
}

TEST_F(EditorGestures, CropGestures)
{
    openPicture(400, 300);
    editor->pick(EditorTool::crop);
    stroke({{50, 50}});
    EXPECT_FALSE(editor->cropRect());
    stroke({{50, 50}, {53, 53}});
    EXPECT_FALSE(editor->cropRect()) << "3 × 3 does not start a crop";
    stroke({{50, 50}, {500, 400}});
    EXPECT_EQ(editor->cropRect(), QRectF(50, 50, 350, 250)) << "past the edge stays inside";
    stroke({{10, 10}});
    EXPECT_EQ(editor->cropRect(), QRectF(50, 50, 350, 250)) << "a click keeps the crop";
    // The press is inside the crop, so this moves it by (-50, -50) at an unchanged size.
    stroke({{200, 200}, {150, 150}});
    EXPECT_EQ(editor->cropRect(), QRectF(0, 0, 350, 250)) << "moved inside the picture";
    stroke({{350, 250}, {345, 245}});
    EXPECT_EQ(editor->cropRect(), QRectF(0, 0, 345, 245)) << "a corner handle";
    // The left handle sits at half the height, 122.5 of 245. Dragged to 340 it would leave 5 up to
    // the right edge at 345; the crop keeps x 340 and takes the minimum width of 8, ending at 348.
    stroke({{0, 122.5}, {340, 122}});
    EXPECT_EQ(editor->cropRect(), QRectF(340, 0, 8, 245)) << "never under 8 pixels";
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(EditorGestures, PointerShapes)
{
    using Kind = PointerShape::Kind;
    // With no picture open the cursor is the plain arrow, whatever the point.
    EXPECT_EQ(editor->cursor({1, 1}, 7), PointerShape::of(Kind::arrow));
    openPicture();
    const qint64 id = draw(EditorTool::rectangle, {{100, 100}, {200, 200}});
    editor->pick(EditorTool::select);
    editor->select(id);
    // The top handle is at (150, 100), 1 away and so within the reach.
    EXPECT_EQ(editor->cursor({150, 101}, 7), PointerShape::resize(Handle::top));
    EXPECT_EQ(editor->cursor({20, 20}, 7), PointerShape::of(Kind::arrow));
    EXPECT_EQ(editor->cursor({100, 150}, 7), PointerShape::resize(Handle::left));
    // On the left edge but 20 from its handle at (100, 150), so the outline offers a move instead
    // of a resize.
    EXPECT_EQ(editor->cursor({100, 130}, 7), PointerShape::of(Kind::move));
    editor->pick(EditorTool::text);
    EXPECT_EQ(editor->cursor({20, 20}, 7), PointerShape::of(Kind::text));
    editor->pick(EditorTool::arrow);
    EXPECT_EQ(editor->cursor({20, 20}, 7), PointerShape::of(Kind::crosshair));
}
