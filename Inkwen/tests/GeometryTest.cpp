/*
 * Checks the arithmetic behind editing: handles and hit tests, resizing, moving and cropping,
 * snapping of hidden regions, zoom and canvas placement, and thinning of strokes. Marks are built
 * from bare points, and the picture size, unit and reach are passed in by hand, so no window is
 * needed. Resizing and moving return a new mark and leave the old one alone, which is why one mark
 * serves several checks in a row.
 */
#include "Inkwen/Geometry/CanvasPlacement.h"
#include "Inkwen/Geometry/Shapes.h"
#include "Inkwen/Model/Mark.h"
#include "Inkwen/tests/Fixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace Inkwen;
using InkwenTest::mark;

namespace {

// Compares each coordinate with a tiny tolerance, for results that pass through roots, angles or
// division.
void expectNear(const QPointF& actual, const QPointF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
}

} // namespace

TEST(Geometry, HandlesOfANarrowRectangleLeaveOutTopAndBottom)
{
    const Mark box = mark(MarkKind::rectangle, {{0, 0}, {20, 100}});
    QList<Handle> shown;
    // The argument is the room a side needs before its middle handle is shown. The box is 20 wide,
    // under 35, so top and bottom go; it is 100 high, so left and right stay. The order of the
    // list is checked too.
    for (const auto& [h, at] : box.handles(5 * 7))
        shown.append(h);
    EXPECT_EQ(shown, (QList<Handle>{Handle::topLeft, Handle::topRight, Handle::bottomRight, Handle::bottomLeft,
                                    Handle::right, Handle::left}));
    // A step of radius 30 is 60 across, so it has room for middle handles and still shows none.
    EXPECT_EQ(mark(MarkKind::step, {{50, 50}}, {}, 30).handles(35).size(), 4) << "steps show corners only";
    // The arrow spans only 2 by 2 and keeps both ends: the room rule doesn't apply to them.
    EXPECT_EQ(mark(MarkKind::arrow, {{1, 2}, {3, 4}}).handles(35).size(), 2);
}

TEST(Geometry, HandleHitTests)
{
    const QRectF square(0, 0, 20, 20);
    // (5, 0) is 5 away from the corner at (0, 0) and 5 from the top handle at (10, 0).
    EXPECT_EQ(Handles::nearest(square, {5, 0}, 7), Handle::topLeft) << "a corner wins a tie with a middle handle";
    EXPECT_EQ(Handles::nearest(QRectF(0, 0, 100, 100), {0, 7}, 7), Handle::topLeft) << "exactly at reach is hit";
    EXPECT_FALSE(Handles::nearest(QRectF(0, 0, 100, 100), {0, 7.0001}, 7));
    const Mark box = mark(MarkKind::rectangle, {{0, 0}, {100, 100}});
    // 3 across and 2 down is about 3.6 from the corner, within the reach of 7.
    EXPECT_EQ(box.handle({103, 98}, 7), Handle::bottomRight);
    EXPECT_EQ(box.handle({50, 101}, 7), Handle::bottom);
    EXPECT_FALSE(box.handle({50, 50}, 7));
}

TEST(Geometry, ArrowHeads)
{
    const ArrowHead head = arrowHead({0, 0}, {100, 0}, 4, 1);
    // The head is 16 long, four times the 4 passed in. The shaft stops 13.6 short of the tip, 0.85
    // of the head, so it ends inside the head; the wings stand 7.68 out, 0.48 of it.
    EXPECT_DOUBLE_EQ(head.length, 16);
    expectNear(head.shaftEnd, {100 - 13.6, 0}, "shaft end");
    EXPECT_NEAR(std::abs(head.wing1.y()), 7.68, 1e-9);
    EXPECT_NEAR(std::abs(head.wing2.y()), 7.68, 1e-9);
    EXPECT_NEAR(head.wing1.x(), 84, 1e-9);
    // On an arrow only 10 long the head shrinks to 7, or it would reach back past the start.
    EXPECT_DOUBLE_EQ(arrowHead({0, 0}, {10, 0}, 4, 1).length, 7);
    // Without length there is no direction to divide by; the wings fall on the point instead of
    // becoming NaN.
    const ArrowHead none = arrowHead({5, 5}, {5, 5}, 4, 1);
    EXPECT_EQ(none.wing1, QPointF(5, 5));
}

TEST(Geometry, HiddenRegionsSnapToWholePixels)
{
    const QSize picture(100, 100);
    Mark blur = mark(MarkKind::blur, {{2.6, 20}, {50.2, 60}});
    // The right side rounds out from 50.2 to 51. The left side, at 2.6, goes all the way to 0
    // rather than to 2, so no thin strip stays uncovered at the picture's edge.
    EXPECT_EQ(blur.pixelSnapped(picture, 1).rect(), QRectF(0, 20, 51, 40));
    Mark edge = mark(MarkKind::pixelate, {{98, 20}, {100, 60}});
    // Two pixels wide is under the least size of 4, and with no room on the right the region grows
    // to the left.
    EXPECT_EQ(edge.pixelSnapped(picture, 1).rect(), QRectF(96, 20, 4, 40));
    EXPECT_EQ(pixelSnappedRect(QRectF(40, 40, 0.6, 0.6), picture, 0), QRectF(40, 40, 4, 4));
    Mark line = mark(MarkKind::line, {{2.6, 20}, {50.2, 60}});
    EXPECT_EQ(line.pixelSnapped(picture, 1), line) << "other kinds are left alone";
}

TEST(Geometry, ResizingByHandles)
{
    const QSize picture(200, 200);
    const Mark box = mark(MarkKind::rectangle, {{10, 10}, {50, 50}});
    // The left side is dragged past the right one at 50, so 50 becomes the new left and the points
    // come back in order. The pointer's y plays no part for a side handle.
    const Mark turned = box.resized(Handle::left, {80, 30}, false, picture, 1);
    EXPECT_EQ(turned.points, (QList<QPointF>{{50, 10}, {80, 50}}));
    // The pointer is 80 across and 50 down from the fixed corner; the longer side sets the square.
    const Mark square = box.resized(Handle::bottomRight, {90, 60}, true, picture, 1);
    EXPECT_EQ(square.points, (QList<QPointF>{{10, 10}, {90, 90}}));
    // The pointer is first held to (200, 0), which lies above the fixed corner (10, 10), so the
    // box flips upwards.
    const Mark clamped = box.resized(Handle::bottomRight, {300, -40}, false, picture, 1);
    EXPECT_EQ(clamped.points, (QList<QPointF>{{10, 0}, {200, 10}}));
    const Mark line = mark(MarkKind::line, {{10, 10}, {50, 50}});
    EXPECT_EQ(line.resized(Handle::topLeft, {0, 0}, false, picture, 1), line) << "a line has only its ends";
}

TEST(Geometry, ShiftLineEndsStopOnThePictureEdge)
{
    const QSize picture(100, 100);
    // The ray starts at (90, 50) and meets the right edge after 10 across and 10 down. Clamping x
    // and y separately would give (100, 100) and spoil the angle.
    expectNear(constrainedLineEnd({150, 110}, {90, 50}, true, picture), {100, 60}, "45° ray out of the right edge");
    expectNear(constrainedLineEnd({140, 52}, {50, 50}, true, picture), {100, 50}, "level, stopped on the edge");
    expectNear(constrainedLineEnd({50, 50}, {50, 50}, true, picture), {50, 50}, "on the anchor");
    expectNear(constrainedLineEnd({150, -10}, {50, 50}, false, picture), {100, 0}, "without Shift: clamped");
    // The point is projected on the level ray, not turned onto it: turning would keep the length
    // and give about 10.05.
    expectNear(snappedToAngle({10, 1}, {0, 0}), {10, 0}, "nearly level");
    expectNear(constrainedBoxCorner({80, 20}, {10, 10}, true, picture), {80, 80}, "square");
    // The pointer asks for a side of 210, but below the anchor there is room for only 10, so both
    // sides become 10.
    expectNear(constrainedBoxCorner({10, 300}, {90, 90}, true, picture), {80, 100}, "square held by the room");
}

TEST(Geometry, TextAndStepSizesStayInTheirLimitsWithTheOppositeCornerFixed)
{
    const QSize picture(1000, 1000);
    struct Case {
        QPointF pointer;
        double expected;
    };
    const Mark step = mark(MarkKind::step, {{500, 500}}, {}, 15);
    // The fixed corner is (515, 515) and the radius is half the distance to the pointer: (0, 0)
    // would give 257.5 and is held at 80, (514, 514) would give 0.5 and is raised to 7, and (485,
    // 485) gives the old 15.
    for (const Case& c : {Case{{0, 0}, 80}, Case{{514, 514}, 7}, Case{{485, 485}, 15}}) {
        const Mark resized = step.resized(Handle::topLeft, c.pointer, false, picture, 1);
        EXPECT_DOUBLE_EQ(resized.size, c.expected);
        expectNear(resized.bounds().bottomRight(), {515, 515}, "the opposite corner stays");
    }
    const Mark text = mark(MarkKind::text, {{100, 100}}, QStringLiteral("Words"), 20);
    const QPointF corner = text.bounds().topLeft();
    for (const QPointF& pointer : {QPointF(990, 990), QPointF(100.5, 100.5)}) {
        const Mark resized = text.resized(Handle::bottomRight, pointer, false, picture, 2);
        EXPECT_GE(resized.size, 16);
        EXPECT_LE(resized.size, 400);
        expectNear(resized.bounds().topLeft(), corner, "the opposite corner stays");
    }
    // Both pulls run into a limit, so the sizes are exact whatever font measures the text.
    EXPECT_DOUBLE_EQ(text.resized(Handle::bottomRight, {990, 990}, false, picture, 2).size, 400);
    EXPECT_DOUBLE_EQ(text.resized(Handle::bottomRight, {100.5, 100.5}, false, picture, 2).size, 16);
}

TEST(Geometry, MovesStopAtThePictureEdge)
{
    const QSize picture(100, 100);
    const Mark box = mark(MarkKind::rectangle, {{60, 40}, {80, 60}});
    // An ordinary mark may hang over the edge until its centre reaches it.
    EXPECT_DOUBLE_EQ(box.moved(500, 0, picture, 1).bounds().center().x(), 100);
    EXPECT_DOUBLE_EQ(box.moved(-500, 0, picture, 1).bounds().center().x(), 0);
    const Mark hidden = mark(MarkKind::pixelate, {{50, 40}, {70, 60}});
    // A hidden region stays wholly inside, so x stops at 80 with a width of 20, and 0.4 down
    // rounds to nothing.
    EXPECT_EQ(hidden.moved(500, 0.4, picture, 1).rect(), QRectF(80, 40, 20, 20));
    EXPECT_EQ(hidden.moved(2.6, 0, picture, 1).rect(), QRectF(53, 40, 20, 20)) << "whole pixels";
}

TEST(Geometry, CropRectangles)
{
    EXPECT_EQ(normalisedCrop(QRectF(10, 10, 3, 3), QSize(100, 100)), QRectF(10, 10, 8, 8));
    // The least side of 8 gives way when the picture itself is only 6 wide.
    EXPECT_EQ(normalisedCrop(QRectF(1, 1, 3, 3), QSize(6, 50)).width(), 6);
    EXPECT_EQ(normalisedCrop(QRectF(-5, 10.4, 300, 20.6), QSize(100, 100)), QRectF(0, 10, 100, 21));
    EXPECT_EQ(movedCrop(QRectF(10, 10, 50, 50), 100, -100, QSize(100, 100)), QRectF(50, 0, 50, 50));
}

TEST(Geometry, FitZoomAndZoomSteps)
{
    // At unit 2 the picture measures 2000 by 1500 points. With 24 points kept free on each side,
    // 952 / 2000 is 0.476 and 752 / 1500 about 0.501; the smaller one fits.
    EXPECT_NEAR(CanvasPlacement::fitZoom(QSize(4000, 3000), 2, QSizeF(1000, 800)), 0.476, 1e-12);
    EXPECT_EQ(CanvasPlacement::fitZoom(QSize(200, 100), 1, QSizeF(1000, 800)), 1);
    // A view 40 wide has no room left after the two margins of 24, so the answer is 1 rather than
    // a negative zoom.
    EXPECT_EQ(CanvasPlacement::fitZoom(QSize(4000, 3000), 1, QSizeF(40, 800)), 1);
    struct Case {
        double from, above, below;
    };
    // The ends 8 and 0.1 stay put, and a zoom between steps, such as 0.476, goes to its neighbours
    // on either side.
    for (const Case& c : {Case{1, 1.5, 0.67}, Case{8, 8, 6}, Case{0.1, 0.25, 0.1}, Case{0.476, 0.5, 0.33}}) {
        EXPECT_EQ(CanvasPlacement::zoomStepAbove(c.from), c.above) << c.from;
        EXPECT_EQ(CanvasPlacement::zoomStepBelow(c.from), c.below) << c.from;
    }
}

TEST(Geometry, ThePictureScrollsOnlyUntilItsEdgeIs24PointsInside)
{
    const QSize big(2000, 1000);
    const QSizeF view(800, 600);
    const CanvasTransform left = CanvasPlacement::transform(1, 1, big, view, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(left.originX, 24);
    EXPECT_DOUBLE_EQ(left.originY, 24);
    const CanvasTransform right = CanvasPlacement::transform(1, 1, big, view, QPointF(5000, 5000));
    EXPECT_DOUBLE_EQ(right.originX + 2000, 800 - 24);
    // Unit 2 halves the scale, so the picture is 200 by 150 in the view. It fits, so it is centred
    // and the requested point has no effect.
    const CanvasTransform fits = CanvasPlacement::transform(1, 2, QSize(400, 300), view, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(fits.scale, 0.5);
    EXPECT_DOUBLE_EQ(fits.originX, 400 - 100);
    EXPECT_DOUBLE_EQ(fits.originY, 300 - 75);
    const QPointF p(123, 45);
    expectNear(right.toPicture(right.toView(p)), p, "view and picture points map back");
}

TEST(Geometry, StrokesThin)
{
    QList<QPointF> straight;
    for (int i = 0; i <= 50; ++i)
        straight.append(QPointF(i * 10, i * 5));
    EXPECT_EQ(simplified(straight, 0.58), (QList<QPointF>{straight.first(), straight.last()}));
    const QList<QPointF> two{{0, 0}, {5, 5}};
    EXPECT_EQ(simplified(two, 10), two);
    const QList<QPointF> bent{{0, 0}, {50, 1}, {100, 0}, {100, 100}};
    // (50, 1) is 1 off the line between its neighbours, under the tolerance of 2, and goes; the
    // corner at (100, 0) is far off and stays.
    EXPECT_EQ(simplified(bent, 2), (QList<QPointF>{{0, 0}, {100, 0}, {100, 100}}));
    // Infinity means that a stroke without points is out of reach for any finite distance.
    EXPECT_TRUE(std::isinf(distanceToPolyline({0, 0}, {})));
}

TEST(Geometry, MarkHitTests)
{
    struct Case {
        Mark mark;
        QPointF point;
        bool hit;
        const char* what;
    };
    Mark filled = mark(MarkKind::rectangle, {{10, 10}, {50, 50}});
    Mark thickArrow = mark(MarkKind::arrow, {{0, 0}, {100, 0}});
    thickArrow.style.thickness = Thickness::thick;
    filled.style.filled = true;
    // Each point is tested at unit 1 with a reach of 7. An outline adds half its width: (30, 58)
    // is 8 below the box and still hits, while a filled box misses at 7.5. The two line cases put
    // the limit near 9, which is 7 plus 2. Both arrow points lie 11.5 from the shaft's middle, so
    // only the wider head can catch one.
    const Case cases[] = {
        {mark(MarkKind::rectangle, {{10, 10}, {50, 50}}), {30, 30}, false, "inside an outline"},
        {mark(MarkKind::rectangle, {{10, 10}, {50, 50}}), {30, 58}, true, "near the outline"},
        {filled, {30, 30}, true, "inside a filled box"},
        {filled, {2.5, 30}, false, "a filled box has no outline to widen it"},
        {mark(MarkKind::ellipse, {{0, 0}, {100, 50}}), {50, 25}, false, "ellipse middle"},
        {mark(MarkKind::ellipse, {{0, 0}, {100, 50}}), {50, 2}, true, "ellipse edge"},
        {thickArrow, {76, 11.5}, true, "in the arrow's head, past the shaft's reach"},
        {thickArrow, {60, 11.5}, false, "beside the shaft, before the head"},
        {mark(MarkKind::line, {{0, 0}, {100, 0}}), {50, 9.1}, false, "past the line's reach"},
        {mark(MarkKind::line, {{0, 0}, {100, 0}}), {50, 8.9}, true, "within the line's reach"},
        {mark(MarkKind::step, {{50, 50}}, {}, 15), {50, 71}, true, "step rim plus reach"},
        {mark(MarkKind::pen, {{0, 0}, {10, 10}, {20, 0}}), {10, 12}, true, "pen stroke"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mark.hits(c.point, 1, 7), c.hit) << c.what;
}
