/*
 * Checks how handles behave on plain marks, with no window or editor involved. A set of constant
 * fixture marks is built first, and the checks then ask them which handles they offer, which
 * handle a point finds, and what a drag turns them into. Resizing hands back a new mark, so no
 * check disturbs the next and blocks can be moved or added freely. Expected positions are worked
 * out by hand from the fixtures' coordinates, so changing a fixture means recalculating the
 * numbers that depend on it.
 */
#include "Inkwen/SelfTest/HandleChecks.h"

#include "Inkwen/Model/Mark.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"

#include <QLineF>
#include <cmath>

namespace Inkwen::SelfTest {
namespace {

// The limit on drags: from a box corner at (100, 100), a pull to (900, 900) stops at (400, 300)
// and leaves 300 × 200.
const QSize kPicture(400, 300);

QString handleName(Handle h)
{
    // With no default case, a compiler that warns about unhandled enumerators can point out a
    // handle added later. A value outside the list falls through to an empty name.
    switch (h) {
    case Handle::start: return QStringLiteral("start");
    case Handle::end: return QStringLiteral("end");
    case Handle::topLeft: return QStringLiteral("topLeft");
    case Handle::top: return QStringLiteral("top");
    case Handle::topRight: return QStringLiteral("topRight");
    case Handle::right: return QStringLiteral("right");
    case Handle::bottomRight: return QStringLiteral("bottomRight");
    case Handle::bottom: return QStringLiteral("bottom");
    case Handle::bottomLeft: return QStringLiteral("bottomLeft");
    case Handle::left: return QStringLiteral("left");
    }
    return {};
}

QString rectText(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Drops the positions but keeps the order, so comparisons made with this list also pin down the
// order in which handles are offered.
QList<Handle> handleList(const Mark& m, double minSide)
{
    QList<Handle> list;
    for (const auto& [h, at] : m.handles(minSide))
        list.append(h);
    return list;
}

// The tolerance applies to each axis by itself, not to the straight-line distance.
bool near(QPointF a, QPointF b, double tolerance) { return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance; }

Mark resize(const Mark& m, Handle h, QPointF to, bool shift = false, double unit = 1)
{
    return m.resized(h, to, shift, kPicture, unit);
}

} // namespace

void handleChecks(CheckRecorder& r)
{
    // Dragging marks of different shapes needs known corners: box, oval, mosaic and region share
    // the rectangle from (100, 100) to (200, 160), so its middles lie at x = 150 and y = 130.
    const Mark box = plainMark(MarkKind::rectangle, {{100, 100}, {200, 160}});
    const Mark line = plainMark(MarkKind::arrow, {{50, 60}, {250, 200}});
    const Mark oval = plainMark(MarkKind::ellipse, {{100, 100}, {200, 160}});
    const Mark stroke = plainMark(MarkKind::pen, {{100, 100}, {150, 160}, {200, 100}});
    const Mark mosaic = plainMark(MarkKind::pixelate, {{100, 100}, {200, 160}});
    const Mark label = plainMark(MarkKind::text, {{100, 100}}, QStringLiteral("Resize me"), 20);
    const Mark step = plainMark(MarkKind::step, {{200, 150}}, {}, 15);
    // Tiny is 8 × 8 and flat is 100 × 20. Against a minimum side of 30, tiny is too short both
    // ways, flat only in height.
    const Mark tiny = plainMark(MarkKind::rectangle, {{100, 100}, {108, 108}});
    const Mark flat = plainMark(MarkKind::rectangle, {{100, 100}, {200, 120}});
    const Mark region = plainMark(MarkKind::blur, {{100, 100}, {200, 160}});
    const Mark straight = plainMark(MarkKind::pen, {{100, 100}, {100, 200}});

    {
        const auto handles = line.handles(0);
        r.check(QStringLiteral("handles: a line has one at each end"),
                handles.size() == 2 && handles[0] == std::pair{Handle::start, QPointF(50, 60)} &&
                    handles[1] == std::pair{Handle::end, QPointF(250, 200)});
    }
    {
        // Looked up with contains, so order is free here; the size test beside it rules out extra
        // handles.
        const QList<std::pair<Handle, QPointF>> expected{
            {Handle::topLeft, {100, 100}}, {Handle::top, {150, 100}},    {Handle::topRight, {200, 100}},
            {Handle::right, {200, 130}},   {Handle::bottomRight, {200, 160}}, {Handle::bottom, {150, 160}},
            {Handle::bottomLeft, {100, 160}}, {Handle::left, {100, 130}}};
        const auto handles = box.handles(0);
        bool all = handles.size() == 8;
        for (const auto& want : expected)
            all = all && handles.contains(want);
        r.check(QStringLiteral("handles: a box has eight, at its corners and the middles of its sides"), all);
    }
    // The step has its centre at (200, 150) and size 15, and size is a radius, so its top left
    // corner is (185, 135).
    r.check(QStringLiteral("handles: ellipses, pen strokes and hidden regions have eight too; text and step numbers have their four corners"),
            oval.handles(0).size() == 8 && stroke.handles(0).size() == 8 && mosaic.handles(0).size() == 8 &&
                handleList(label, 0) == Handles::corners() && handleList(step, 0) == Handles::corners() &&
                step.handles(0).first().second == QPointF(185, 135));
    {
        bool all = true;
        for (Handle h : Handles::all())
            all = all && Handles::opposite(h) != h && Handles::opposite(Handles::opposite(h)) == h;
        r.check(QStringLiteral("handles: every handle has an opposite, and the opposite's opposite is itself"), all);
    }
    // With a reach of 6, (203, 162) is 3 and 2 px off the bottom right corner and hits, while
    // (210, 170) is 10 px off both ways and misses. The box's centre must miss too, so that its
    // inside isn't taken for a handle.
    r.check(QStringLiteral("handles: the pointer finds a handle within reach and nothing beyond it"),
            box.handle({203, 162}, 6) == Handle::bottomRight && box.handle({150, 97}, 6) == Handle::top &&
                !box.handle({150, 130}, 6) && !box.handle({210, 170}, 6) && line.handle({52, 58}, 6) == Handle::start &&
                line.handle({249, 203}, 6) == Handle::end);
    // A reach of 12 covers several handles at once. The point (105, 99) is nearest to the middle
    // of the top side, (104, 100), but the 8 px side is too short to offer that handle, so the top
    // right corner wins over the top left.
    r.check(QStringLiteral("handles: on a tiny box the nearest handle wins"),
            tiny.handle({109, 109}, 12) == Handle::bottomRight && tiny.handle({99, 99}, 12) == Handle::topLeft &&
                tiny.handle({105, 99}, 12) == Handle::topRight);
    // Flat's 20 px height loses the left and right handles at a minimum of 30 but keeps them at
    // 20, so a side equal to the minimum still counts. The pointer search applies a minimum of its
    // own: (100, 110) is exactly the middle of flat's left side, yet nothing is found there.
    r.check(QStringLiteral("handles: a side too short for a handle in its middle keeps its corners only, so the mark can still be taken hold of"),
            handleList(flat, 30) == QList<Handle>{Handle::topLeft, Handle::topRight, Handle::bottomRight, Handle::bottomLeft,
                                                  Handle::top, Handle::bottom} &&
                handleList(tiny, 30) == Handles::corners() && flat.handles(20).size() == 8 && !flat.handle({100, 110}, 6) &&
                flat.handle({150, 100}, 6) == Handle::top && box.handle({100, 130}, 6) == Handle::left);
    r.check(QStringLiteral("handles: a crop's handles are found the same way"),
            Handles::nearest(QRectF(10, 10, 100, 50), {111, 35}, 5) == Handle::right &&
                !Handles::nearest(QRectF(10, 10, 100, 50), {60, 35}, 5));

    // One drag of the fixture box: the handle, where the pointer lets go, and the rectangle that
    // must result, as x, y, width and height.
    struct BoxDrag {
        Handle handle;
        QPointF to;
        QRectF expected;
    };
    // The sides not being dragged stay at 200 and 160 or at 100 and 100. Top left to (80, 90), for
    // example, gives a width of 200 − 80 = 120 and a height of 160 − 90 = 70.
    const BoxDrag drags[] = {{Handle::topLeft, {80, 90}, {80, 90, 120, 70}},      {Handle::top, {150, 80}, {100, 80, 100, 80}},
                             {Handle::topRight, {220, 90}, {100, 90, 120, 70}},  {Handle::right, {230, 130}, {100, 100, 130, 60}},
                             {Handle::bottomRight, {230, 180}, {100, 100, 130, 80}}, {Handle::bottom, {150, 190}, {100, 100, 100, 90}},
                             {Handle::bottomLeft, {70, 190}, {70, 100, 130, 90}}, {Handle::left, {60, 130}, {60, 100, 140, 60}}};
    for (const BoxDrag& d : drags) {
        const Mark resized = resize(box, d.handle, d.to);
        r.check(QStringLiteral("handles: dragging a box's ") + handleName(d.handle) +
                    QStringLiteral(" handle moves that side or corner and nothing else"),
                resized.rect() == d.expected && resized.style == box.style, [resized] { return rectText(resized.rect()); });
    }
    r.check(QStringLiteral("handles: a side handle ignores the pointer's other direction"),
            resize(box, Handle::right, {230, 20}).rect() == QRectF(100, 100, 130, 60));
    // The fixed corner stays at (100, 100) while the pointer goes to (40, 30). The rectangle must
    // start at the smaller coordinates with a positive size, 60 × 70, not −60 × −70.
    r.check(QStringLiteral("handles: a corner dragged past the opposite corner turns the box over, still a proper box"),
            resize(box, Handle::bottomRight, {40, 30}).rect() == QRectF(40, 30, 60, 70));
    // The longer of the two distances sets the side. Bottom right to (180, 150) is 80 by 50, so
    // 80; top left to (150, 120) is 50 by 40 from (200, 160), so 50, and the top moves up to 110.
    r.check(QStringLiteral("handles: Shift on a corner makes the box square, the opposite corner holding still"),
            resize(box, Handle::bottomRight, {180, 150}, true).rect() == QRectF(100, 100, 80, 80) &&
                resize(box, Handle::topLeft, {150, 120}, true).rect() == QRectF(150, 110, 50, 50));
    r.check(QStringLiteral("handles: a handle dragged off the picture stops at its edge"),
            resize(box, Handle::bottomRight, {900, 900}).rect() == QRectF(100, 100, 300, 200));
    // Edges round outwards, so 230.3 and 180.6 become 231 and 181. The corner at (2, 1.5) is close
    // enough to the picture's edge to be pulled to (0, 0).
    r.check(QStringLiteral("handles: a hidden region resized lands on whole pixels, and on the edge it nearly reaches"),
            resize(region, Handle::bottomRight, {230.3, 180.6}).rect() == QRectF(100, 100, 131, 81) &&
                resize(region, Handle::topLeft, {2, 1.5}).rect() == QRectF(0, 0, 200, 160));

    r.check(QStringLiteral("handles: dragging a line's end moves that end only"),
            resize(line, Handle::end, {300, 100}).points == QList<QPointF>{{50, 60}, {300, 100}} &&
                resize(line, Handle::start, {20, 30}).points == QList<QPointF>{{20, 30}, {250, 200}});
    {
        // The pointer is projected onto the 45° direction rather than swung round to it: (300, 70)
        // ends at x = 300 exactly, where keeping its distance from (50, 60) would give about
        // 300.2.
        const Mark level = resize(line, Handle::end, {300, 70}, true);
        const Mark upright = resize(line, Handle::start, {246, 20}, true);
        r.check(QStringLiteral("handles: Shift on a line's end holds it at 45° steps from the other end"),
                level.points == QList<QPointF>{{50, 60}, {300, 60}} && near(upright.points[0], {250, 20}, 0.0001) &&
                    upright.points[1] == QPointF(250, 200));
    }
    // Compares whole marks, so style and size must survive as well as the points.
    r.check(QStringLiteral("handles: a box handle means nothing to a line, and leaves it alone"),
            resize(line, Handle::topLeft, {0, 0}) == line);

    // The stroke's box grows from 100 × 60 to 200 × 120, so distances from the fixed corner double
    // and the middle point goes from (150, 160) to (200, 220).
    r.check(QStringLiteral("handles: a pen stroke stretches with its box"),
            resize(stroke, Handle::bottomRight, {300, 220}).points == QList<QPointF>{{100, 100}, {200, 220}, {300, 100}});
    r.check(QStringLiteral("handles: …and squashes from a side"),
            resize(stroke, Handle::top, {150, 130}).points == QList<QPointF>{{100, 130}, {150, 160}, {200, 130}});
    // The drag asks for 2 times the width but only a sixth of the height. The larger factor wins
    // for both, giving 200 × 120.
    r.check(QStringLiteral("handles: Shift keeps a pen stroke's shape"),
            resize(stroke, Handle::bottomRight, {300, 110}, true).bounds() == QRectF(100, 100, 200, 120));
    {
        // This stroke's box has no width, so a horizontal scale factor would be a division by zero
        // and yield infinity or NaN. The x values must stay at 100 while the length goes from 100
        // to 150.
        const Mark stretched = resize(straight, Handle::bottomRight, {180, 250});
        bool finite = true;
        for (const QPointF& p : stretched.points)
            finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
        r.check(QStringLiteral("handles: a dead-straight stroke stretches along its length without dividing by its zero width"),
                stretched.points == QList<QPointF>{{100, 100}, {100, 250}} && finite);
    }

    // For each corner the pointer goes to twice the diagonal from the opposite corner, which must
    // turn size 20 into 40. Width need only pass 1.8 times, since glyph widths don't have to scale
    // exactly with font size.
    const QRectF b = label.bounds();
    for (Handle corner : Handles::corners()) {
        const QPointF q = Handles::point(Handles::opposite(corner), b), rr = Handles::point(corner, b);
        const Mark resized = resize(label, corner, q + 2 * (rr - q));
        const QRectF nb = resized.bounds();
        r.check(QStringLiteral("handles: dragging text's ") + handleName(corner) +
                    QStringLiteral(" corner to twice the distance doubles its size, the opposite corner holding still"),
                resized.size == 40 && near(Handles::point(Handles::opposite(corner), nb), q, 0.001) && nb.width() > 1.8 * b.width(),
                [resized, nb] { return QString::number(resized.size) + u' ' + rectText(nb); });
    }
    {
        // At 2 px to the point, the limits of 8 and 200 points are 16 and 400 px; the unit must
        // reach the resize for it to agree.
        const auto limits = label.sizeLimits(2);
        r.check(QStringLiteral("handles: text can't be dragged smaller than 8 pt or larger than 200 pt"),
                limits == std::pair<double, double>{16, 400} &&
                    resize(label, Handle::bottomRight, {100.5, 100.5}, false, 2).size == 16 &&
                    resize(label, Handle::bottomRight, {90000, 90000}, false, 2).size == 400);
    }
    r.check(QStringLiteral("handles: text has no side handles to drag"), resize(label, Handle::right, {900, 100}) == label);
    {
        // The step's box runs from (185, 135) to (215, 165). Dragging to (245, 195) makes a side
        // of 60 and so a radius of 30; dragging the top left to (200, 150) leaves a side of 15 and
        // a radius of 7.5.
        const Mark grown = resize(step, Handle::bottomRight, {245, 195});
        const Mark shrunk = resize(step, Handle::topLeft, {200, 150});
        r.check(QStringLiteral("handles: a step number grows and shrinks from a corner, the opposite corner holding still"),
                grown.size == 30 && grown.bounds() == QRectF(185, 135, 60, 60) && shrunk.size == 7.5 &&
                    shrunk.bounds() == QRectF(200, 150, 15, 15),
                [grown, shrunk] { return QString::number(grown.size) + u' ' + QString::number(shrunk.size); });
    }
    // The first drag leaves a side of 1 px, a radius of 0.5, which is raised to 7.
    r.check(QStringLiteral("handles: a step number stays between 7 and 80 points across the radius"),
            resize(step, Handle::bottomRight, {186, 136}).size == 7 && resize(step, Handle::bottomRight, {9000, 9000}).size == 80);
}

} // namespace Inkwen::SelfTest
