/*
 * Checks the arithmetic under the canvas with hand-worked numbers: converting between view and
 * picture, zooming and scrolling, constraining drags, snapping regions and crops, hit testing,
 * mark boxes, moving, thinning strokes and arrow heads. Small helpers build marks and turn lists
 * of points into one yes or no, and each outcome goes to the recorder under a descriptive name.
 * The groups share a few constant sizes and one set of sample marks, so changing one of those
 * changes the expected numbers of many checks at once.
 */
#include "Inkwen/SelfTest/GeometryChecks.h"

#include "Inkwen/Geometry/CanvasPlacement.h"
#include "Inkwen/Geometry/Shapes.h"
#include "Inkwen/Model/Mark.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace Inkwen::SelfTest {
namespace {

using CP = CanvasPlacement;
// Edge cases below are worked out from these limits: x runs from 0 to 400 and y from 0 to 300.
const QSize kPicture(400, 300);

// The tolerance is inclusive, and a NaN on either side makes the comparison false, so a broken
// calculation fails its check.
bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }
// Each axis is compared by itself, so the allowed area is a square round the expected point, not a
// circle.
bool near(QPointF a, QPointF b, double tolerance) { return near(a.x(), b.x(), tolerance) && near(a.y(), b.y(), tolerance); }

// The kind's standard style replaces the whole style, so it has to be set before thickness and
// fill are put on top. Size stays 0 here; step and text marks need theirs set afterwards.
Mark styled(MarkKind kind, Thickness thickness, QList<QPointF> points, bool filled = false)
{
    Mark m = plainMark(kind, std::move(points));
    m.style = MarkStyle::standard(kind);
    m.style.thickness = thickness;
    m.style.filled = filled;
    return m;
}

QRectF toView(const CanvasTransform& t, const QRectF& r)
{
    // QRectF's right and bottom are x plus width and y plus height, without the one-pixel offset
    // of QRect, so converting two opposite corners scales the size exactly.
    return QRectF(t.toView(r.topLeft()), t.toView(QPointF(r.right(), r.bottom())));
}

QRectF toPicture(const CanvasTransform& t, const QRectF& r)
{
    return QRectF(t.toPicture(r.topLeft()), t.toPicture(QPointF(r.right(), r.bottom())));
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Hit everywhere it should be, and nowhere it should not.
bool hits(const Mark& m, std::initializer_list<QPointF> on, std::initializer_list<QPointF> off, double reach = 0, double unit = 1)
{
    // With the default reach of 0 only what the mark itself covers counts. An empty list passes,
    // which lets a check ask only for hits or only for misses.
    for (const QPointF& p : on)
        if (!m.hits(p, unit, reach))
            return false;
    for (const QPointF& p : off)
        if (m.hits(p, unit, reach))
            return false;
    return true;
}

// Walks from the end of the list, because later marks lie on top, and answers the first one hit.
// The unit is fixed at 1.
std::optional<qint64> picked(const QList<Mark>& stack, QPointF p, double reach)
{
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->hits(p, 1, reach))
            return it->id;
    return std::nullopt;
}

} // namespace

// Runs every geometry and hit check in one pass and needs no editor or file. Most checks stand
// alone; the sample marks declared halfway down are constant or copied before being changed, so
// the order of the checks does not affect their results.
void geometryChecks(CheckRecorder& r)
{
    // The expected numbers imply a margin of 24 on each side, which leaves 734 by 512 of this well
    // for the picture.
    const QSizeF well(782, 560);
    const QSize big(1600, 1000);

    {
        double worst = 0;
        for (double unit : {1.0, 2.0})
            for (double zoom : {0.25, 0.5, 0.67, 1.0, 1.5, 2.0, 4.0, 8.0}) {
                // The zooms include pictures smaller than the well, which are centred, and larger
                // ones, which follow the scroll point, so both ways of placing the origin are
                // covered.
                const CanvasTransform t = CP::transform(zoom, unit, QSize(5120, 2880), QSizeF(782, 563), QPointF(1234.5, 987));
                for (QPointF p : {QPointF(0, 0), QPointF(13.5, 977), QPointF(1599, 0.25), QPointF(-40, 2000)}) {
                    // The same numbers are read once as a view point and once as a picture point,
                    // so both orders of conversion are tried. The worst error on either axis is
                    // kept for the report.
                    const QPointF a = t.toView(t.toPicture(p)), b = t.toPicture(t.toView(p));
                    worst = std::max({worst, std::abs(a.x() - p.x()), std::abs(a.y() - p.y()), std::abs(b.x() - p.x()),
                                      std::abs(b.y() - p.y())});
                }
            }
        r.check(QStringLiteral("geometry: view → picture → view comes back to the same point at every zoom, 1× and 2×"), worst < 0.0001,
                [worst] { return QString::number(worst); });
    }
    // Scale is view points per picture pixel, that is zoom divided by unit: 1 / 1 here, 1 / 2 for
    // a 2× picture.
    r.check(QStringLiteral("geometry: at 100% a 1× picture is a point to the pixel, inside the margin"),
            CP::transform(1, 1, big, well, {800, 500}).scale == 1);
    r.check(QStringLiteral("geometry: at 100% a 2× picture is two pixels to the point"), CP::transform(1, 2, big, well, {800, 500}).scale == 0.5);
    r.check(QStringLiteral("geometry: at 200% a 2× picture is a point to the pixel; at 50% a 1× picture is half a point"),
            CP::transform(2, 2, big, well, {800, 500}).scale == 1 && CP::transform(0.5, 1, big, well, {800, 500}).scale == 0.5);
    {
        const CanvasTransform t{0.5, 24, 24};
        // QRectF compares with Qt's fuzzy equality, so rounding in the last digits does not
        // matter. By hand: 100 × 0.5 + 24 = 74 and 40 × 0.5 + 24 = 44.
        r.check(QStringLiteral("geometry: rectangles convert with their size scaled"),
                toView(t, QRectF(100, 40, 300, 200)) == QRectF(74, 44, 150, 100) &&
                    toPicture(t, QRectF(74, 44, 150, 100)) == QRectF(100, 40, 300, 200));
    }
    {
        // The scale is 0.9175 / 2 = 0.45875, which makes the picture 734 by 458.75. Half of what
        // is left over gives the origin: (782 - 734) / 2 = 24 and (560 - 458.75) / 2 = 50.625. The
        // scroll point (3, 999) must have no effect.
        const CanvasTransform t = CP::transform(0.9175, 2, big, well, {3, 999});
        r.check(QStringLiteral("geometry: a picture that fits is shown in the middle of the well, wherever it was scrolled to"),
                near(t.originX, 24, 0.001) && near(t.originY, 50.625, 0.001) && near(1600 * t.scale, 734, 0.001) &&
                    near(1000 * t.scale, 458.75, 0.001));
    }
    {
        // The well's middle is (391, 280). At scale 1 the origin is that minus the scroll point:
        // 391 - 800 = -409 and 280 - 500 = -220.
        const CanvasTransform t = CP::transform(2, 2, big, well, {800, 500});
        r.check(QStringLiteral("geometry: zoomed in, the point it is scrolled to sits at the middle of the well"),
                t.scale == 1 && t.originX == -409 && t.originY == -220 && t.toView({800, 500}) == QPointF(391, 280));
    }
    {
        // At scale 1 the centre cannot go left of 391 - 24 = 367, which puts the picture's left
        // edge on the margin. At the far end its right edge stops at 782 - 24 = 758 and its bottom
        // at 560 - 24 = 536. A y of 400 is within range, so clampedCenter leaves it alone.
        const CanvasTransform low = CP::transform(2, 2, big, well, {-500, -500});
        const CanvasTransform high = CP::transform(2, 2, big, well, {9999, 9999});
        r.check(QStringLiteral("geometry: it scrolls until the picture's edge is a margin from the well's, and no further"),
                low.originX == 24 && low.originY == 24 && high.originX + 1600 * high.scale == 758 &&
                    high.originY + 1000 * high.scale == 536 && CP::clampedCenter({-500, 400}, big, 1, well) == QPointF(367, 400));
    }
    {
        // The axes are placed independently. At scale 0.5 the picture is 1600 by 200: too wide, so
        // x is clamped to the margin, while y is centred at (560 - 200) / 2 = 180.
        const CanvasTransform t = CP::transform(1, 2, QSize(3200, 400), well, {0, 0});
        r.check(QStringLiteral("geometry: a picture wider than the well but not taller scrolls sideways and stays centred upright"),
                t.scale == 0.5 && t.originX == 24 && t.originY == 180);
    }
    // The scale is 4 / 2 = 2. For picture point (1200, 300) to stay at view point (600, 100), the
    // centre must be 1200 - (600 - 391) / 2 = 1095.5 and 300 - (100 - 280) / 2 = 390.
    r.check(QStringLiteral("geometry: zooming about the pointer keeps what is under the pointer there"),
            near(CP::transform(4, 2, big, well, {1095.5, 390}).toView({1200, 300}), QPointF(600, 100), 0.0001));

    r.check(QStringLiteral("geometry: fit shows the whole of a 2× picture (800 pt wide into 734 pt: 91.75%)"),
            near(CP::fitZoom(big, 2, well), 0.9175, 0.0001));
    r.check(QStringLiteral("geometry: fit for the same pixels at 1× is half that"), near(CP::fitZoom(big, 1, well), 0.45875, 0.0001));
    // Here height decides: 512 / 2048 = 0.25, while the width alone would allow 734 / 400.
    r.check(QStringLiteral("geometry: fit is limited by height when the picture is tall"), near(CP::fitZoom(QSize(400, 2048), 1, well), 0.25, 0.0001));
    // An empty well or an empty picture must give 1 rather than zero, a negative zoom or a
    // division by zero.
    r.check(QStringLiteral("geometry: fit never enlarges a small picture, and survives a window with no room"),
            CP::fitZoom(QSize(200, 100), 1, well) == 1 && CP::fitZoom(big, 2, QSizeF(0, 0)) == 1 && CP::fitZoom(QSize(0, 0), 2, well) == 1);
    // A zoom between two steps, as fit often gives, goes to its neighbours: 0.9175 goes up to 1
    // and down to 0.67. A zoom already on a step moves to the next one, and at 8 or 0.1 it stays
    // put.
    r.check(QStringLiteral("geometry: zoom in and out step through the fixed sizes and stop at the ends"),
            CP::zoomStepAbove(0.9175) == 1 && CP::zoomStepAbove(1) == 1.5 && CP::zoomStepBelow(0.9175) == 0.67 &&
                CP::zoomStepBelow(1) == 0.67 && CP::zoomStepAbove(8) == 8 && CP::zoomStepBelow(0.1) == 0.1);

    const QPointF anchor(100, 100);
    {
        // Level and upright snaps keep the pointer's other coordinate. Diagonals project onto the
        // 45° line, so the two distances are averaged: (180, 170) is 80 and 70 from the anchor,
        // giving 75 each way and (175, 175).
        const std::pair<QPointF, QPointF> snaps[] = {{{200, 108}, {200, 100}}, {{108, 10}, {100, 10}},  {{20, 95}, {20, 100}},
                                                     {{97, 260}, {100, 260}},  {{180, 170}, {175, 175}}, {{30, 40}, {35, 35}},
                                                     {{160, 30}, {165, 35}},   {{40, 170}, {35, 165}}};
        // Every outcome is kept, in the order of the table, so the printed list shows which
        // direction went wrong.
        QList<bool> outcomes;
        for (const auto& [from, to] : snaps)
            outcomes.append(near(snappedToAngle(from, anchor), to, 0.0001));
        r.check(QStringLiteral("geometry: Shift holds a line to the nearest of eight directions, ending level with the pointer"),
                !outcomes.contains(false), [outcomes] {
                    QStringList words;
                    for (bool b : outcomes)
                        words.append(b ? QStringLiteral("true") : QStringLiteral("false"));
                    return u'[' + words.join(QStringLiteral(", ")) + u']';
                });
    }
    // 40 over 100 is about 21.8° and snaps level; 43 over 100 is about 23.3° and snaps to the
    // diagonal, at (100 + 43) / 2 = 71.5 each way.
    r.check(QStringLiteral("geometry: just either side of 22.5° snaps to different directions"),
            near(snappedToAngle({200, 140}, anchor), {200, 100}, 0.0001) && near(snappedToAngle({200, 143}, anchor), {171.5, 171.5}, 0.0001));
    // With no length there is no angle to snap, so the point has to come back unchanged.
    r.check(QStringLiteral("geometry: a line of no length is left alone"), snappedToAngle(anchor, anchor) == anchor);
    r.check(QStringLiteral("geometry: a point outside the picture is brought to its edge"),
            constrainedLineEnd({450, -20}, anchor, false, kPicture) == QPointF(400, 0) &&
                constrainedBoxCorner({-30, 999}, anchor, false, kPicture) == QPointF(0, 300));
    r.check(QStringLiteral("geometry: a line's end is kept inside the picture"), constrainedLineEnd({450, 350}, anchor, false, kPicture) == QPointF(400, 300));
    // Snapping (500, 480) gives (490, 490). Clamping each coordinate would then give (400, 300)
    // and bend the line off 45°, so the line is cut back along its own direction to where it meets
    // y = 300, at (300, 300).
    r.check(QStringLiteral("geometry: a Shift line that would leave the picture is shortened, not bent"),
            near(constrainedLineEnd({500, 480}, anchor, true, kPicture), {300, 300}, 0.0001) &&
                near(constrainedLineEnd({-50, 104}, anchor, true, kPicture), {0, 100}, 0.0001));
    // The longer distance sets the side and each axis keeps its own sign. (130, 40) is 30 right
    // and 60 up from the anchor, so the corner goes 60 each way to (160, 40).
    r.check(QStringLiteral("geometry: Shift makes a box square, as big as the longer drag"),
            constrainedBoxCorner({180, 150}, anchor, true, kPicture) == QPointF(180, 180) &&
                constrainedBoxCorner({60, 20}, anchor, true, kPicture) == QPointF(20, 20) &&
                constrainedBoxCorner({130, 40}, anchor, true, kPicture) == QPointF(160, 40));
    // The drag asks for a side of 90, but only 50 is left below y = 250, so both sides become 50.
    // In the second case the 30 to the left edge is the limit. Clamping one axis alone would lose
    // the square.
    r.check(QStringLiteral("geometry: a square is cut down to what fits in the picture"),
            constrainedBoxCorner({390, 290}, {300, 250}, true, kPicture) == QPointF(350, 300) &&
                constrainedBoxCorner({-80, 200}, {30, 250}, true, kPicture) == QPointF(0, 220));
    r.check(QStringLiteral("geometry: without Shift a box follows the pointer, inside the picture"),
            constrainedBoxCorner({180, 150}, anchor, false, kPicture) == QPointF(180, 150) &&
                constrainedBoxCorner({900, -5}, anchor, false, kPicture) == QPointF(400, 0));
    r.check(QStringLiteral("geometry: a box is the same whichever corner the drag began at"),
            plainMark(MarkKind::rectangle, {{100, 100}, {180, 150}}).rect() == QRectF(100, 100, 80, 50) &&
                plainMark(MarkKind::rectangle, {{180, 150}, {100, 100}}).rect() == QRectF(100, 100, 80, 50));

    // Left and top round down, right and bottom round up: 10.4 to 60.2 becomes 10 to 61, and 10.6
    // to 40.3 becomes 10 to 41. Rounding to nearest could leave a partly covered pixel showing.
    r.check(QStringLiteral("geometry: a hidden region grows outwards to whole pixels"),
            pixelSnappedRect(QRectF(10.4, 10.6, 49.8, 29.7), kPicture, 0) == QRectF(10, 10, 51, 31));
    r.check(QStringLiteral("geometry: a hidden region is clamped to the picture"),
            pixelSnappedRect(QRectF(-30, 250, 100, 100), kPicture, 0) == QRectF(0, 250, 70, 50) &&
                pixelSnappedRect(QRectF(350, -10, 200, 40), kPicture, 0) == QRectF(350, 0, 50, 30));
    // The pull moves only the edge that is close, so the region grows and its opposite edge stays.
    // A gap of exactly 3 is still pulled, a gap of 4 is not.
    r.check(QStringLiteral("geometry: a hidden region that nearly reaches an edge is pulled onto it, on all four sides"),
            pixelSnappedRect(QRectF(2, 3, 100, 50), kPicture, 3) == QRectF(0, 0, 102, 53) &&
                pixelSnappedRect(QRectF(300, 250, 98, 47), kPicture, 3) == QRectF(300, 250, 100, 50) &&
                pixelSnappedRect(QRectF(4, 4, 100, 50), kPicture, 3) == QRectF(4, 4, 100, 50));
    {
        // Goes through a blur mark's own snapping, which turns the pull into pixels from the unit,
        // instead of passing pixels in directly as the checks above do.
        const auto snappedLeft = [](double left, double unit) {
            return plainMark(MarkKind::blur, {{left, 50}, {100, 100}}).pixelSnapped(kPicture, unit).rect().left();
        };
        r.check(QStringLiteral("geometry: the pull towards an edge is 3 points: 3 px at 1×, 6 px at 2×"),
                snappedLeft(3, 1) == 0 && snappedLeft(4, 1) == 4 && snappedLeft(6, 2) == 0 && snappedLeft(7, 2) == 7);
    }
    {
        // Outward rounding alone would leave this 1 px each way, so the minimum has to widen it. A
        // region wholly outside is brought back as a 4 px square in the nearest corner, 400 - 4 =
        // 396 and 300 - 4 = 296.
        const QRectF thin = pixelSnappedRect(QRectF(100, 100, 0.5, 1), kPicture, 0);
        const QRectF away = pixelSnappedRect(QRectF(600, 500, 50, 50), kPicture, 0);
        r.check(QStringLiteral("geometry: a hidden region is never thinner than %1 px, even dragged right off the picture").arg(4),
                thin.width() >= 4 && thin.height() >= 4 && away == QRectF(396, 296, 4, 4),
                [thin, away] { return rectText(thin) + u' ' + rectText(away); });
    }
    // Unlike a hidden region, a crop rounds each edge to the nearest pixel: 20.6 becomes 21, and
    // the right edge at 110.6 becomes 111, giving a width of 101 and not the rounded 100.
    r.check(QStringLiteral("geometry: a crop is whole pixels inside the picture"),
            normalisedCrop(QRectF(10.4, 20.6, 100.2, 50.1), kPicture) == QRectF(10, 21, 101, 50) &&
                normalisedCrop(QRectF(-50, -50, 1000, 1000), kPicture) == QRectF(0, 0, 400, 300));
    // Growing to 8 from x = 398 would pass the right edge, so the crop is shifted left to 400 - 8
    // = 392.
    r.check(QStringLiteral("geometry: a crop is at least %1 px each way").arg(8),
            normalisedCrop(QRectF(398, 100, 1, 2), kPicture) == QRectF(392, 100, 8, 8));
    // The position is clamped and the size kept: x stops at 400 - 200 = 200. Fractions are rounded
    // to whole pixels, 110.4 to 110 and 105.6 to 106.
    r.check(QStringLiteral("geometry: a crop is moved without leaving the picture"),
            movedCrop(QRectF(100, 100, 200, 100), 500, -500, kPicture) == QRectF(200, 0, 200, 100) &&
                movedCrop(QRectF(100, 100, 200, 100), 10.4, 5.6, kPicture) == QRectF(110, 106, 200, 100));

    // Shared samples for the hit and box checks. At 1× a thin line is 2 px wide and a thick one 7
    // px, so their halves, 1 and 3.5, decide most of the hits and misses below.
    const Mark thinLine = styled(MarkKind::line, Thickness::thin, {{50, 50}, {250, 50}});
    const Mark diagonal = styled(MarkKind::line, Thickness::thin, {{0, 0}, {100, 100}});
    const Mark thickLine = styled(MarkKind::line, Thickness::thick, {{50, 50}, {250, 50}});
    const Mark arrow = styled(MarkKind::arrow, Thickness::medium, {{50, 100}, {250, 100}});
    const Mark band = styled(MarkKind::highlighter, Thickness::medium, {{50, 200}, {250, 200}});
    // Inside this function the name means this mark and hides the fixture function that plays a
    // stroke into an editor.
    const Mark stroke = styled(MarkKind::pen, Thickness::thin, {{10, 10}, {60, 10}, {60, 80}, {120, 80}});
    const Mark dot = styled(MarkKind::pen, Thickness::thick, {{200, 200}});
    const Mark emptyPen = styled(MarkKind::pen, Thickness::thin, {});
    const Mark box = styled(MarkKind::rectangle, Thickness::thin, {{100, 100}, {200, 160}});
    const Mark filledBox = styled(MarkKind::rectangle, Thickness::thin, {{100, 100}, {200, 160}}, true);
    const Mark oval = styled(MarkKind::ellipse, Thickness::thin, {{100, 100}, {300, 200}});
    const Mark filledOval = styled(MarkKind::ellipse, Thickness::thin, {{100, 100}, {300, 200}}, true);
    Mark step = styled(MarkKind::step, Thickness::medium, {{200, 200}});
    // For a step mark the size is the disc's radius, so its box is 30 px across.
    step.size = 15;
    Mark text = styled(MarkKind::text, Thickness::medium, {{50, 50}});
    text.text = QStringLiteral("Hello there");
    text.size = 20;
    const Mark region = styled(MarkKind::blur, Thickness::medium, {{100, 100}, {200, 160}});
    const Mark topLine = styled(MarkKind::line, Thickness::thin, {{100, 130}, {200, 130}});

    r.check(QStringLiteral("hit: a thin line is hit on it and missed beside it"),
            hits(thinLine, {{150, 50}, {150, 51}}, {{150, 52.5}, {30, 50}, {270, 50}}));
    // Reach is added to half the line: 6 + 1 = 7. Six pixels below is a hit and eight is a miss,
    // and the same holds past the ends.
    r.check(QStringLiteral("hit: the tolerance lets a 2 px line be picked from a few pixels away, and no further"),
            hits(thinLine, {{150, 56}, {45, 50}}, {{150, 58}, {258, 50}}, 6));
    r.check(QStringLiteral("hit: a thin line on a 2× picture is twice as wide in pixels"),
            hits(thinLine, {{150, 52}}, {}, 0, 2) && hits(thinLine, {}, {{150, 52.5}}));
    // (50, 53) is 3 px off vertically but about 2.12 px off at right angles. That misses the bare
    // half width of 1 and hits once a reach of 1.5 makes it 2.5.
    r.check(QStringLiteral("hit: a diagonal line is measured across, not along the axes"),
            hits(diagonal, {{50, 51}}, {{50, 53}}) && hits(diagonal, {{50, 53}}, {}, 1.5));
    r.check(QStringLiteral("hit: a thick line is hit across its whole width"), hits(thickLine, {{150, 53}}, {{150, 54}}));
    r.check(QStringLiteral("hit: an arrow is hit on its shaft and anywhere on its head, not beside either"),
            hits(arrow, {{100, 101}, {238, 105}}, {{100, 104}, {238, 112}, {256, 100}}));
    r.check(QStringLiteral("hit: a highlighter band is hit across its width and stops at its square ends"),
            hits(band, {{150, 208}, {50, 200}}, {{150, 210}, {40, 200}}));
    r.check(QStringLiteral("hit: a pen stroke is hit along every part of it"),
            hits(stroke, {{30, 10}, {60, 45}, {100, 80}, {60.9, 45}}, {{62, 45}}));
    // (30, 45) is within the stroke's box but 30 px from its nearest segment, so a test against
    // the box alone would fail here.
    r.check(QStringLiteral("hit: …and missed in the corner it goes round, until the tolerance reaches it"),
            hits(stroke, {}, {{30, 45}}) && hits(stroke, {{66, 45}}, {{90, 60}}, 6));
    // One point still paints a dot of radius 3.5: (202, 202) is about 2.8 away and (205, 205)
    // about 7.1. A pen mark without points must be missed everywhere, not read past its list.
    r.check(QStringLiteral("hit: a pen dot is hit on the dot"), hits(dot, {{202, 202}}, {{205, 205}}) && hits(emptyPen, {}, {{0, 0}}));
    r.check(QStringLiteral("hit: an outlined rectangle is hit on its outline and not inside it"),
            hits(box, {{100, 130}, {150, 160}, {200.9, 130}}, {{150, 130}, {96, 130}}) && hits(box, {{104, 130}}, {{150, 130}}, 4));
    // A filled box has no outline to add, so one pixel outside is a miss, while the outlined box
    // above still counts 0.9 px outside as a hit.
    r.check(QStringLiteral("hit: a filled rectangle is hit anywhere on it"),
            hits(filledBox, {{150, 130}, {100, 100}}, {{99, 130}}) && hits(filledBox, {{97, 130}}, {}, 4));
    r.check(QStringLiteral("hit: an outlined ellipse is hit on its curve, not at its middle nor at its box's corners"),
            hits(oval, {{100, 150}, {200, 100}, {300, 150.5}}, {{200, 150}, {102, 102}}) && hits(oval, {}, {{102, 102}}, 6));
    // The radii are 100 and 50 round (200, 150), so the curve's point at 45° is 200 + 70.71 and
    // 150 + 35.355.
    r.check(QStringLiteral("hit: …including between the axes"),
            hits(oval, {{270.71, 185.355}}, {}, 0.5) && hits(oval, {}, {{250, 150}}, 6));
    r.check(QStringLiteral("hit: a filled ellipse is hit inside the curve only"),
            hits(filledOval, {{200, 150}, {110, 150}}, {{104, 104}, {99, 150}}));
    // (210, 210) is about 14.1 from the centre, within 15. (212, 212) is about 17, so it needs the
    // reach of 3.
    r.check(QStringLiteral("hit: a step number is hit on its disc"),
            hits(step, {{200, 200}, {210, 210}}, {{212, 212}}) && hits(step, {{212, 212}}, {}, 3));
    {
        // The size of text depends on the fonts installed, so the probe points are taken from the
        // measured box and not written as fixed numbers.
        const QRectF b = text.bounds();
        r.check(QStringLiteral("hit: text is hit anywhere in its box"),
                hits(text, {b.center(), {b.left() + 1, b.top() + 1}}, {{b.right() + 2, b.center().y()}, {b.center().x(), b.bottom() + 2}}) &&
                    hits(text, {{b.right() + 2, b.center().y()}}, {}, 3));
    }
    r.check(QStringLiteral("hit: a blurred or pixelated region is hit anywhere on it"), hits(region, {{150, 130}, {100, 100}}, {{201, 130}}));
    {
        // Fixture marks all start with id 0, so each gets its place in the stack, counted from 1.
        // At (150, 130) both the box and the line over it are hit and the later one, 3, must win;
        // at (150, 110) only the box is near enough.
        QList<Mark> stack{filledBox, thinLine, topLine};
        for (qsizetype i = 0; i < stack.size(); ++i)
            stack[i].id = i + 1;
        r.check(QStringLiteral("hit: where marks overlap, the one on top is picked"),
                picked(stack, {150, 130}, 2) == 3 && picked(stack, {150, 110}, 2) == 1 && picked(stack, {150, 50}, 2) == 2 &&
                    !picked(stack, {350, 250}, 2));
    }

    r.check(QStringLiteral("geometry: a mark's box is the box round its points"),
            thinLine.bounds() == QRectF(50, 50, 200, 0) && stroke.bounds() == QRectF(10, 10, 110, 70) &&
                box.bounds() == QRectF(100, 100, 100, 60) && step.bounds() == QRectF(185, 185, 30, 30));
    // Thick is 7 px, so the box grows by 3.5 at 1× and by 7 at 2×. Filled boxes and hidden regions
    // paint no outline and must not grow.
    r.check(QStringLiteral("geometry: what a mark paints is its box grown by half its line"),
            thickLine.paintBounds(1) == QRectF(46.5, 46.5, 207, 7) && thickLine.paintBounds(2) == QRectF(43, 43, 214, 14) &&
                filledBox.paintBounds(1) == filledBox.rect() && region.paintBounds(2) == region.rect());
    {
        Mark backed = text;
        backed.style.backing = true;
        const QRectF plain = text.bounds(), grown = backed.bounds();
        r.check(QStringLiteral("geometry: text on a backing is bigger by the backing's edge all round"),
                near(grown.left(), plain.left() - 6, 0.001) && near(grown.top(), plain.top() - 6, 0.001) &&
                    near(grown.width(), plain.width() + 12, 0.001) && near(grown.height(), plain.height() + 12, 0.001) &&
                    plain.topLeft() == QPointF(50, 50));
    }
    {
        // The second line is shorter than the first, so the width must not change while the height
        // exactly doubles. Doubling the size is only held to 1.8 times, since font measurements
        // need not scale exactly.
        const QRectF base = text.bounds();
        Mark twoLines = text, larger = text, longer = text;
        twoLines.text = QStringLiteral("Hello there\nagain");
        larger.size = 40;
        longer.text = QStringLiteral("Hello there and more");
        longer.points = {QPointF(0, 0)};
        r.check(QStringLiteral("geometry: text's box grows with its words, its lines and its size"),
                twoLines.bounds().height() == 2 * base.height() && twoLines.bounds().width() == base.width() &&
                    larger.bounds().width() > 1.8 * base.width() && larger.bounds().height() > 1.8 * base.height() &&
                    longer.bounds().width() > base.width());
    }

    {
        // The middle starts at (150, 130). Moved by (900, -900) it is clamped to (400, 0), and the
        // mark keeps its size with part of it off the picture.
        const Mark away = box.moved(900, -900, kPicture, 1);
        r.check(QStringLiteral("geometry: a mark dragged off the picture stops with its middle on the edge"),
                away.bounds().center() == QPointF(400, 0) && away.rect().width() == 100 && away.rect().height() == 60);
    }
    r.check(QStringLiteral("geometry: a move that stays on the picture is exactly the move asked for"),
            box.moved(12.5, -7, kPicture, 1).points == QList<QPointF>{{112.5, 93}, {212.5, 153}});
    {
        // The expected result is that of a move by -98 and 10 whole pixels. The left edge then
        // lands on 2, near enough to be pulled to 0, while the right edge stays at 102, so the
        // width grows from 100 to 102.
        const QRectF far = region.moved(900, 900, kPicture, 1).rect();
        const QRectF left = region.moved(-98.4, 10.3, kPicture, 1).rect();
        r.check(QStringLiteral("geometry: a hidden region stays wholly on the picture and on whole pixels when moved"),
                far == QRectF(300, 240, 100, 60) && left == QRectF(0, 110, 102, 60),
                [far, left] { return rectText(far) + u' ' + rectText(left); });
    }

    {
        QList<QPointF> straight;
        for (int x = 0; x <= 100; ++x)
            straight.append(QPointF(x, x / 2.0));
        r.check(QStringLiteral("geometry: a dead-straight stroke of 101 points thins to its two ends"),
                simplified(straight, 0.3) == QList<QPointF>{{0, 0}, {100, 50}});
    }
    {
        QList<QPointF> corner;
        for (int x = 0; x <= 50; ++x)
            corner.append(QPointF(x, 0));
        for (int y = 1; y <= 50; ++y)
            corner.append(QPointF(50, y));
        r.check(QStringLiteral("geometry: thinning keeps a corner"), simplified(corner, 0.3) == QList<QPointF>{{0, 0}, {50, 0}, {50, 50}});
    }
    {
        QList<QPointF> curve;
        for (int x = 0; x <= 200; ++x)
            curve.append(QPointF(x, 20 * std::sin(x / 15.0)));
        const QList<QPointF> thinned = simplified(curve, 0.5);
        double drift = 0;
        // The empty case is guarded so no distance is measured to a line without points. Such a
        // result still fails below, where the size test comes before first() and last() are
        // called.
        for (const QPointF& p : curve)
            drift = std::max(drift, thinned.isEmpty() ? 0.0 : distanceToPolyline(p, thinned));
        r.check(QStringLiteral("geometry: a thinned curve has far fewer points and never strays more than the tolerance"),
                thinned.size() < 67 && thinned.size() > 8 && drift <= 0.5001 && thinned.first() == curve.first() &&
                    thinned.last() == curve.last(),
                [&] { return QStringLiteral("%1 points, drift %2").arg(thinned.size()).arg(drift); });
    }
    r.check(QStringLiteral("geometry: one or two points are left as they are"),
            simplified({{1, 1}}, 1) == QList<QPointF>{{1, 1}} && simplified({{1, 1}, {2, 2}}, 1).size() == 2 && simplified({}, 1).isEmpty());

    {
        // The wings at 184 put the head's base 16 px behind the tip, four times the width of 4.
        // Their y values must be equal and opposite, and the shaft must end between base and tip
        // so that it does not poke through the point.
        const ArrowHead head = arrowHead({0, 0}, {200, 0}, 4, 1);
        r.check(QStringLiteral("geometry: an arrow's head is a triangle at its tip, with the shaft ending inside it"),
                head.tip == QPointF(200, 0) && head.wing1.x() == 184 && head.wing2.x() == 184 &&
                    std::abs(head.wing1.y()) == std::abs(head.wing2.y()) && std::abs(head.wing1.y()) > 5 &&
                    head.wing1.y() * head.wing2.y() < 0 && head.shaftEnd.y() == 0 && head.shaftEnd.x() > 184 &&
                    head.shaftEnd.x() < 200);
    }
    {
        // A full 16 px head would be longer than this 10 px arrow, so it is cut to 7 px, putting
        // the wings at 3 and leaving some shaft visible.
        const ArrowHead head = arrowHead({0, 0}, {10, 0}, 4, 1);
        r.check(QStringLiteral("geometry: a short arrow gets a smaller head, so it is still an arrow"),
                head.shaftEnd.x() > 3 && near(head.wing1.x(), 3, 0.000001));
    }
    // No length means no direction, and dividing by it would give NaN, which never compares equal.
    // The wing must fall on the point itself.
    r.check(QStringLiteral("geometry: an arrow of no length has no shape to draw wrongly"), arrowHead({5, 5}, {5, 5}, 4, 1).wing1 == QPointF(5, 5));
}

} // namespace Inkwen::SelfTest
