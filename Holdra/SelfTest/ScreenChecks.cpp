/*
 * Feeds made-up screens to the panel's geometry and checks the rectangles that come back.
 * placementFailures tries one screen and edge with every size and a range of counts and gathers a
 * phrase for each broken rule, and screens turns each such list into one check; the later groups
 * look at growth, sizes and the choice of screen on a few of the same shapes. In these coordinates
 * y grows upwards, so QRectF's bottom() is the edge seen at the top. Distances such as 12 and 28
 * are written out here, so changing them in the panel means changing them here too.
 */
#include "Holdra/Panel/ScreenShape.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Views/ItemView.h"

#include <QSet>

#include <cmath>

namespace Holdra::SelfTest {
namespace {

struct Named {
    const char* name;
    ScreenShape shape;
};

// Whole values get ".0", so 240 reads "240.0"; expected texts such as "(460.0, 172.0)" rely on
// this form.
QString number(qreal value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

QString frameText(const QRectF& r)
{
    return u'(' + number(r.x()) + QStringLiteral(", ") + number(r.y()) + QStringLiteral(", ") + number(r.width()) +
           QStringLiteral(", ") + number(r.height()) + u')';
}

// Containment with the edges allowed to touch.
bool inside(const QRectF& inner, const QRectF& outer)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top() &&
           inner.bottom() <= outer.bottom();
}

// The comparisons are strict, so rectangles that merely share an edge don't overlap, and a shelf
// may touch the dock's strip without failing.
bool overlaps(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

// Gives the parts of the screen outside its visible area, at most one per side. For a frame of
// 1440 by 900 with y from 70 to 875 visible, the top strip is 900 - 875 = 25 high and the bottom
// one 70; the side strips have no width and are dropped.
QList<QRectF> strips(const ScreenShape& s)
{
    const QRectF f = s.frame, v = s.visible;
    // In this frame QRectF's top() is the lowest y and bottom() the highest.
    const QRectF candidates[] = {
        {f.left(), v.bottom(), f.width(), f.bottom() - v.bottom()},
        {f.left(), f.top(), f.width(), v.top() - f.top()},
        {f.left(), f.top(), v.left() - f.left(), f.height()},
        {v.right(), f.top(), f.right() - v.right(), f.height()},
    };
    QList<QRectF> kept;
    for (const QRectF& strip : candidates)
        if (strip.width() > 0 && strip.height() > 0)
            kept << strip;
    return kept;
}

// Returns one text per broken rule and combination, each ending with the size, the count and the
// shelf's frame; an empty list means the placement passed.
QStringList placementFailures(const ScreenShape& s, Edge edge)
{
    QStringList failures;
    // The usable area is the visible one drawn in by the margin on all four sides.
    const QRectF area = s.visible.adjusted(ScreenShape::margin, ScreenShape::margin, -ScreenShape::margin,
                                           -ScreenShape::margin);
    for (const ShelfSize size : ShelfSizes::all()) {
        // The counts run from an empty shelf to far more than fits, so both the smallest and the
        // capped sizes are tried.
        for (const int count : {0, 1, 2, 3, 8, 15, 40}) {
            const QSizeF asked = ScreenShape::shelfSize(edge, size, count);
            const QRectF shelf = ScreenShape::shelfFrame(s.visible, edge, size, count);
            const QRectF window = ScreenShape::windowFrame(s.visible, edge, size, count);
            const QRectF slid = ScreenShape::slidOut(window, edge);
            // "words (compact, 2 items: (x, y, w, h))"
            const QString at = u'(' + ShelfSizes::raw(size) + QStringLiteral(", ") + QString::number(count) +
                               QStringLiteral(" items: ") + frameText(shelf) + u')';
            const auto fail = [&](const char* words) { failures << QString::fromUtf8(words) + at; };
            if (!inside(shelf, area))
                fail("outside the usable area ");
            for (const QRectF& strip : strips(s))
                if (overlaps(shelf, strip)) {
                    fail("over the menu bar or the dock ");
                    // One strip is enough: a shelf over two of them is still reported once.
                    break;
                }
            if (shelf.width() < 100 || shelf.height() < 100)
                fail("too small to use ");
            // Smaller than asked is allowed, because a small screen may not have the room; bigger
            // never is.
            if (shelf.width() > asked.width() || shelf.height() > asked.height())
                fail("bigger than asked ");
            // The width is fixed exactly: what was asked for, or the whole usable width when that
            // is less.
            if (shelf.width() != std::min(area.width(), asked.width()))
                fail("wrong width ");
            if (shelf.x() != std::floor(shelf.x()) || shelf.y() != std::floor(shelf.y()))
                fail("not on whole points ");
            if (edge == Edge::left && shelf.left() != s.visible.left() + 12)
                fail("not against the left edge ");
            if (edge == Edge::right && shelf.right() != s.visible.right() - 12)
                fail("not against the right edge ");
            if (edge == Edge::bottom) {
                if (shelf.top() != s.visible.top() + 12)
                    fail("not against the bottom edge ");
                // Whole-point positions can't always hit the exact middle, so the centre may be up
                // to one point off.
                if (std::abs(shelf.center().x() - s.visible.center().x()) > 1)
                    fail("not centred ");
            }
            // The window is the shelf grown by the band on every side, which is where the shadow
            // is drawn.
            if (window != shelf.adjusted(-ScreenShape::band, -ScreenShape::band, ScreenShape::band, ScreenShape::band))
                fail("no room for the shadow ");
            // The shelf stands 12 inside the visible edge and the window may reach 12 beyond it,
            // so this holds only while the band is at most 24.
            if (!inside(window, s.visible.adjusted(-12, -12, 12, 12)))
                fail("window strays too far ");
            // Sliding out must keep the size and shift the window by 28 towards its own edge: a
            // smaller x on the left, a larger one on the right, and a smaller y at the bottom, as
            // y grows upwards.
            const QPointF moved = slid.topLeft() - window.topLeft();
            const QPointF wanted = edge == Edge::left ? QPointF(-28, 0) : edge == Edge::right ? QPointF(28, 0) : QPointF(0, -28);
            if (slid.size() != window.size() || moved != wanted)
                fail("slides the wrong way ");
        }
    }
    return failures;
}

} // namespace

// The shelf is placed well on every kind of screen: nine shapes at every
// edge, size and count, how side and bottom shelves grow, the size rules,
// and which screen it comes up on. Pure geometry from the panel's own rules.
void screens(Checks& checks)
{
    // Each entry gives the whole frame first and then the visible part, both as x, y, width,
    // height. Later checks pick entries 0 and 6 by position, so new shapes belong at the end.
    const Named shapes[] = {
        {"a laptop with the dock at the bottom", {{0, 0, 1440, 900}, {0, 70, 1440, 805}}},
        {"the dock on the left", {{0, 0, 1440, 900}, {70, 0, 1370, 875}}},
        {"the dock on the right", {{0, 0, 1440, 900}, {0, 0, 1370, 875}}},
        {"a notched laptop with the dock hidden", {{0, 0, 1512, 982}, {0, 0, 1512, 944}}},
        {"a small screen with a big dock", {{0, 0, 1280, 720}, {0, 96, 1280, 599}}},
        {"an ultrawide display", {{0, 0, 3440, 1440}, {0, 80, 3440, 1335}}},
        {"a second display up and to the left", {{-1920, 200, 1920, 1080}, {-1920, 200, 1920, 1055}}},
        {"a portrait display to the right", {{1440, -600, 1080, 1920}, {1440, -540, 1080, 1835}}},
        {"a tiny screen", {{0, 0, 640, 480}, {0, 60, 640, 395}}},
    };
    for (const Named& named : shapes) {
        for (const Edge edge : Edges::all()) {
            const QStringList failures = placementFailures(named.shape, edge);
            checks.check(QStringLiteral("placement on ") + QString::fromUtf8(named.name) + QStringLiteral(", ") +
                             Edges::raw(edge) + QStringLiteral(" edge: inside the usable area, clear of the dock and menu bar"),
                         failures.isEmpty(), [&] { return firstThree(failures); });
        }
    }

    const QRectF visible = shapes[0].shape.visible;
    // The lowest y a shelf may reach on the first shape: 70 + 12 = 82.
    const qreal areaBottom = visible.top() + 12;
    QList<QRectF> side;
    for (const int count : {1, 2, 3, 8, 15, 40})
        side << ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::compact, count);
    QStringList tops;
    bool sameTop = true, growing = true;
    for (int i = 0; i < side.size(); ++i) {
        // bottom() is the largest y, so it is the shelf's upper edge on screen; that edge must
        // stay put while the height changes.
        tops << number(side[i].bottom());
        sameTop = sameTop && side[i].bottom() == side[0].bottom();
        // Equal heights pass, since the shelf stops growing at some count; the check below also
        // asks that 8 items stand taller than 1, so a shelf that never grows fails.
        if (i > 0)
            growing = growing && side[i].height() >= side[i - 1].height();
    }
    checks.check(QStringLiteral("side shelf: the top stays where it is as things are added"), sameTop,
                 [&] { return u'[' + tops.join(QStringLiteral(", ")) + u']'; });
    checks.check(QStringLiteral("side shelf: it grows downwards with each thing added, until it stops"),
                 growing && side[3].height() > side[0].height());
    // The limit is the smaller of 640 and the room below the shelf's upper edge. With that edge at
    // 875 - 12 = 863, the room is 863 - 82 = 781, so 640 decides.
    checks.expect(QStringLiteral("side shelf: it stops growing at its tallest, and the list scrolls"),
                  number(side[5].height()), number(std::min<qreal>(side[5].bottom() - areaBottom, 640)));
    checks.check(QStringLiteral("side shelf: an empty one is as tall as its drop zone needs"),
                 ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::compact, 0).height() == 240);
    const QRectF left = ScreenShape::shelfFrame(visible, Edge::left, ShelfSize::roomy, 4);
    const QRectF right = ScreenShape::shelfFrame(visible, Edge::right, ShelfSize::roomy, 4);
    // Only size and height on the screen are compared; x has to differ between the two edges.
    checks.check(QStringLiteral("side shelf: left and right are mirror images"),
                 left.size() == right.size() && left.top() == right.top());

    QList<QRectF> bottom;
    for (const int count : {1, 3, 8, 40})
        bottom << ScreenShape::shelfFrame(visible, Edge::bottom, ShelfSize::compact, count);
    // One and three items may be equally wide, but eight must be wider than three.
    checks.check(QStringLiteral("bottom shelf: it widens with each thing added"),
                 bottom[0].width() <= bottom[1].width() && bottom[1].width() < bottom[2].width());
    // Forty items fill the room between the margins: 1440 - 24 = 1416.
    checks.expect(QStringLiteral("bottom shelf: it never gets wider than the room there is, and the row scrolls"),
                  number(bottom[3].width()), number(visible.width() - 24));
    // A set keeps equal heights once, so a single entry of 120 shows that all four frames agree.
    QSet<qreal> heights;
    for (const QRectF& frame : bottom)
        heights.insert(frame.height());
    checks.check(QStringLiteral("bottom shelf: it keeps one height however much is on it"), heights == QSet<qreal>{120});
    const QSizeF empty = ScreenShape::shelfFrame(visible, Edge::bottom, ShelfSize::roomy, 0).size();
    checks.expect(QStringLiteral("bottom shelf: an empty one is the size of its drop zone"),
                  u'(' + number(empty.width()) + QStringLiteral(", ") + number(empty.height()) + u')',
                  QStringLiteral("(460.0, 172.0)"));

    const ShelfSize C = ShelfSize::compact, R = ShelfSize::roomy;
    checks.check(QStringLiteral("roomy is bigger than compact, every way"),
                 ScreenShape::shelfSize(Edge::right, R, 1).width() > ScreenShape::shelfSize(Edge::right, C, 1).width() &&
                     ItemView::rowHeight(R) > ItemView::rowHeight(C) && ItemView::rowPicture(R) > ItemView::rowPicture(C) &&
                     ItemView::tileWidth(R) > ItemView::tileWidth(C) && ItemView::tilePicture(R) > ItemView::tilePicture(C) &&
                     ScreenShape::shelfSize(Edge::bottom, R, 1).height() > ScreenShape::shelfSize(Edge::bottom, C, 1).height());
    bool fits = true;
    for (const ShelfSize size : {C, R})
        fits = fits && ItemView::rowPicture(size) <= ItemView::rowHeight(size) &&
               ItemView::tilePicture(size) <= ItemView::tileWidth(size);
    checks.check(QStringLiteral("a picture fits in its row and its tile, at both sizes"), fits);
    // A count of -3 must give the same size as 0, rather than shrink the shelf below its empty
    // size.
    const QSizeF below = ScreenShape::shelfSize(Edge::right, C, -3), zero = ScreenShape::shelfSize(Edge::right, C, 0);
    checks.expect(QStringLiteral("a count below nothing is nothing"),
                  number(below.width()) + u'x' + number(below.height()), number(zero.width()) + u'x' + number(zero.height()));
    checks.check(QStringLiteral("the shadow's room is deeper than the margin, so the shadow is never cut off at the "
                                "screen's edge"),
                 ScreenShape::band > ScreenShape::margin);
    QList<QRectF> tiny;
    bool sound = true;
    for (const Edge edge : Edges::all()) {
        // A side of 10 less a margin of 12 at both ends is -14, so the size has to be stopped at
        // zero for this to pass.
        const QRectF frame = ScreenShape::shelfFrame(QRectF(0, 0, 10, 10), edge, C, 5);
        tiny << frame;
        sound = sound && frame.width() >= 0 && frame.height() >= 0 && std::isfinite(frame.x()) && std::isfinite(frame.y());
    }
    checks.check(QStringLiteral("a screen with no room gives an empty shelf, not a negative one"), sound, [&] {
        QStringList texts;
        for (const QRectF& frame : tiny)
            texts << frameText(frame);
        return u'[' + texts.join(QStringLiteral(", ")) + u']';
    });

    // The main screen comes first, and the second covers x from -1920 to 0 and y from 200 to 1280.
    // The point (-900, 700) is therefore on the second, (10, 10) on the first, and (9000, 9000) on
    // neither, where the order of the list decides.
    const QList<ScreenShape> two{shapes[0].shape, shapes[6].shape};
    // Turns the chosen screen into text, with "nil" for none, so a failed check can show both
    // frames.
    const auto frameOf = [](const std::optional<ScreenShape>& s) {
        return s ? QStringLiteral("Optional(") + frameText(s->frame) + QStringLiteral(" in ") + frameText(s->visible) + u')'
                 : QStringLiteral("nil");
    };
    checks.expect(QStringLiteral("the shelf comes up on the screen the pointer is on"),
                  frameOf(ScreenShape::pick(two, {-900, 700})), frameOf(two[1]));
    checks.expect(QStringLiteral("…the main one when the pointer is there"), frameOf(ScreenShape::pick(two, {10, 10})),
                  frameOf(two[0]));
    checks.expect(QStringLiteral("…and the first when the pointer is somehow on none"),
                  frameOf(ScreenShape::pick(two, {9000, 9000})), frameOf(two[0]));
    checks.check(QStringLiteral("…and nowhere when there is no screen"), !ScreenShape::pick({}, {0, 0}));
}

} // namespace Holdra::SelfTest
