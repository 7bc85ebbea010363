// The geometry of one mark: bounds, handles, hit tests, resizing and moving.
#include "Inkwen/Model/Mark.h"

#include "Inkwen/Drawing/TextLayout.h"
#include "Inkwen/Geometry/Shapes.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

namespace Inkwen {
namespace {

QRectF spanning(const QPointF& a, const QPointF& b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QRectF grown(const QRectF& r, double by) { return r.adjusted(-by, -by, by, by); }

QPointF clampedTo(const QPointF& p, const QSize& picture)
{
    return {std::clamp(p.x(), 0.0, double(picture.width())), std::clamp(p.y(), 0.0, double(picture.height()))};
}

// A side handle moves that side to the clamped pointer; the box may turn over.
QRectF withSideMoved(const QRectF& r, Handle handle, const QPointF& clamped)
{
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    switch (handle) {
    case Handle::top: top = clamped.y(); break;
    case Handle::right: right = clamped.x(); break;
    case Handle::bottom: bottom = clamped.y(); break;
    case Handle::left: left = clamped.x(); break;
    default: break;
    }
    return spanning({left, top}, {right, bottom});
}

bool isSide(Handle h) { return h == Handle::top || h == Handle::right || h == Handle::bottom || h == Handle::left; }

// Inside or on the triangle: the three edge cross products share a sign.
bool inTriangle(const QPointF& p, const QPointF& a, const QPointF& b, const QPointF& c)
{
    const auto cross = [](const QPointF& o, const QPointF& u, const QPointF& v) {
        return (u.x() - o.x()) * (v.y() - o.y()) - (u.y() - o.y()) * (v.x() - o.x());
    };
    const double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

} // namespace

std::optional<QPointF> Mark::firstPoint() const
{
    if (points.isEmpty())
        return std::nullopt;
    return points.first();
}

QRectF Mark::bounds() const
{
    if (points.isEmpty())
        return QRectF(0, 0, 0, 0);
    const QPointF first = points.first();
    switch (kind) {
    case MarkKind::step:
        return QRectF(first.x() - size, first.y() - size, 2 * size, 2 * size);
    case MarkKind::text: {
        const TextLayout layout(text, size);
        QRectF box(first, layout.size());
        if (style.backing)
            box = grown(box, std::round(size * 0.32));
        return box;
    }
    default: {
        double minX = first.x(), maxX = first.x(), minY = first.y(), maxY = first.y();
        for (const QPointF& p : points) {
            minX = std::min(minX, p.x());
            maxX = std::max(maxX, p.x());
            minY = std::min(minY, p.y());
            maxY = std::max(maxY, p.y());
        }
        return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
    }
    }
}

QRectF Mark::paintBounds(double unit) const
{
    const double w = Thicknesses::lineWidth(style.thickness);
    const QRectF b = bounds();
    switch (kind) {
    case MarkKind::arrow: return grown(b, unit * std::max(4 * w, 11.0));
    case MarkKind::rectangle:
    case MarkKind::ellipse: return style.filled ? b : grown(b, w / 2 * unit);
    case MarkKind::highlighter: return grown(b, Thicknesses::highlighterWidth(style.thickness) / 2 * unit);
    case MarkKind::line:
    case MarkKind::pen: return grown(b, w / 2 * unit);
    default: return b;
    }
}

QList<std::pair<Handle, QPointF>> Mark::handles(double minSide) const
{
    if (MarkKinds::isStraight(kind)) {
        if (points.size() < 2)
            return {};
        return {{Handle::start, points[0]}, {Handle::end, points[1]}};
    }
    const QRectF r = bounds();
    const bool cornersOnly = kind == MarkKind::text || kind == MarkKind::step;
    QList<std::pair<Handle, QPointF>> result;
    for (Handle h : cornersOnly ? Handles::corners() : Handles::boxHandles()) {
        if (minSide > r.width() && (h == Handle::top || h == Handle::bottom))
            continue;
        if (minSide > r.height() && (h == Handle::right || h == Handle::left))
            continue;
        result.append({h, Handles::point(h, r)});
    }
    return result;
}

std::optional<Handle> Mark::handle(const QPointF& point, double reach) const
{
    std::optional<Handle> best;
    double bestDistance = 0;
    for (const auto& [h, at] : handles(5 * reach)) {
        const double d = QLineF(point, at).length();
        if (d > reach)
            continue;
        if (!best || d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

bool Mark::hits(const QPointF& p, double unit, double reach) const
{
    const double w = Thicknesses::lineWidth(style.thickness);
    const double tol = reach + (kind == MarkKind::highlighter ? Thicknesses::highlighterWidth(style.thickness) : w) / 2 * unit;
    switch (kind) {
    case MarkKind::arrow: {
        if (points.size() < 2)
            return false;
        if (distanceToSegment(p, points[0], points[1]) <= tol)
            return true;
        const ArrowHead head = arrowHead(points[0], points[1], w * unit, unit);
        return inTriangle(p, head.tip, head.wing1, head.wing2);
    }
    case MarkKind::line:
    case MarkKind::highlighter:
        return points.size() >= 2 && distanceToSegment(p, points[0], points[1]) <= tol;
    case MarkKind::pen: return distanceToPolyline(p, points) <= tol;
    case MarkKind::rectangle: {
        const QRectF r = rect();
        // A filled shape paints no outline, so no line width widens it.
        if (style.filled) {
            const QRectF g = grown(r, reach);
            return p.x() >= g.left() && p.x() <= g.right() && p.y() >= g.top() && p.y() <= g.bottom();
        }
        return distanceToRectOutline(p, r) <= tol;
    }
    case MarkKind::ellipse: {
        const QRectF r = rect();
        if (style.filled) {
            const QRectF g = grown(r, reach);
            if (!(g.width() > 0) || !(g.height() > 0))
                return false;
            const double nx = (p.x() - g.center().x()) / (g.width() / 2);
            const double ny = (p.y() - g.center().y()) / (g.height() / 2);
            return nx * nx + ny * ny <= 1;
        }
        return distanceToEllipse(p, r) <= tol;
    }
    case MarkKind::text:
    case MarkKind::blur:
    case MarkKind::pixelate: {
        const QRectF g = grown(bounds(), reach);
        return p.x() >= g.left() && p.x() <= g.right() && p.y() >= g.top() && p.y() <= g.bottom();
    }
    case MarkKind::step:
        return !points.isEmpty() && QLineF(p, points[0]).length() <= size + reach;
    }
    return false;
}

std::pair<double, double> Mark::sizeLimits(double unit) const
{
    if (kind == MarkKind::step)
        return {7 * unit, 80 * unit};
    return {8 * unit, 200 * unit};
}

bool Mark::isTooSmall(double reach) const
{
    const double m = std::max(1.0, 0.6 * reach);
    switch (kind) {
    case MarkKind::arrow:
    case MarkKind::line:
    case MarkKind::highlighter: return points.size() < 2 || QLineF(points[0], points[1]).length() < m;
    case MarkKind::rectangle:
    case MarkKind::ellipse: return rect().width() < m || rect().height() < m;
    case MarkKind::blur:
    case MarkKind::pixelate: return rect().width() < std::max(4.0, m) || rect().height() < std::max(4.0, m);
    default: return false;
    }
}

Mark Mark::resized(Handle h, const QPointF& p, bool shift, const QSize& picture, double unit) const
{
    Mark result = *this;
    const QPointF cp = clampedTo(p, picture);
    switch (kind) {
    case MarkKind::arrow:
    case MarkKind::line:
    case MarkKind::highlighter: {
        if (points.size() < 2 || (h != Handle::start && h != Handle::end))
            return result;
        const int moving = h == Handle::start ? 0 : 1;
        result.points[moving] = constrainedLineEnd(p, points[1 - moving], shift, picture);
        return result;
    }
    case MarkKind::rectangle:
    case MarkKind::ellipse:
    case MarkKind::blur:
    case MarkKind::pixelate: {
        const QRectF r = rect();
        QRectF next = r;
        if (isSide(h)) {
            next = withSideMoved(r, h, cp);
        } else if (Handles::isCorner(h)) {
            const QPointF anchor = Handles::point(Handles::opposite(h), r);
            const QPointF corner = shift ? constrainedBoxCorner(p, anchor, true, picture) : cp;
            next = spanning(anchor, corner);
        }
        QList<QPointF> newPoints{next.topLeft(), QPointF(next.right(), next.bottom())};
        if (points.size() > 2)
            newPoints.append(points.mid(2));
        result.points = newPoints;
        return MarkKinds::hides(kind) ? result.pixelSnapped(picture, unit) : result;
    }
    case MarkKind::pen: {
        const QRectF r = bounds();
        QRectF next = r;
        if (isSide(h)) {
            next = withSideMoved(r, h, cp);
        } else if (Handles::isCorner(h)) {
            const QPointF anchor = Handles::point(Handles::opposite(h), r);
            QPointF corner = cp;
            if (shift && r.width() > 0 && r.height() > 0) {
                const double a = r.width() / r.height();
                const double dx = cp.x() - anchor.x(), dy = cp.y() - anchor.y();
                const double e = std::max(std::abs(dx), a * std::abs(dy));
                corner = anchor + QPointF(dx >= 0 ? e : -e, dy >= 0 ? e / a : -e / a);
            }
            next = spanning(anchor, corner);
        } else {
            return result;
        }
        for (QPointF& q : result.points) {
            const double x = r.width() > 0 ? next.left() + (q.x() - r.left()) / r.width() * next.width()
                                           : q.x() + next.left() - r.left();
            const double y = r.height() > 0 ? next.top() + (q.y() - r.top()) / r.height() * next.height()
                                            : q.y() + next.top() - r.top();
            q = QPointF(x, y);
        }
        return result;
    }
    case MarkKind::text:
    case MarkKind::step: {
        const QRectF b = bounds();
        if (!Handles::isCorner(h) || !(b.width() > 0) || !(b.height() > 0))
            return result;
        const Handle oppositeCorner = Handles::opposite(h);
        const QPointF anchor = Handles::point(oppositeCorner, b);
        const double factor = std::max(std::abs(p.x() - anchor.x()) / b.width(), std::abs(p.y() - anchor.y()) / b.height());
        const auto [smallest, largest] = sizeLimits(unit);
        result.size = std::clamp(factor * size, smallest, largest);
        const QPointF landed = Handles::point(oppositeCorner, result.bounds());
        return result.offset(anchor.x() - landed.x(), anchor.y() - landed.y());
    }
    }
    return result;
}

Mark Mark::pixelSnapped(const QSize& picture, double unit) const
{
    if (!MarkKinds::hides(kind) || points.size() < 2)
        return *this;
    Mark result = *this;
    const QRectF r = pixelSnappedRect(rect(), picture, 3 * unit);
    result.points = {r.topLeft(), QPointF(r.right(), r.bottom())};
    return result;
}

Mark Mark::offset(double dx, double dy) const
{
    Mark result = *this;
    for (QPointF& p : result.points)
        p += QPointF(dx, dy);
    return result;
}

Mark Mark::moved(double dx, double dy, const QSize& picture, double unit) const
{
    const QRectF b = bounds();
    const double W = picture.width(), H = picture.height();
    if (MarkKinds::hides(kind)) {
        const double mx = std::min(std::max(std::round(dx), -b.left()), std::max(W - b.right(), -b.left()));
        const double my = std::min(std::max(std::round(dy), -b.top()), std::max(H - b.bottom(), -b.top()));
        return offset(mx, my).pixelSnapped(picture, unit);
    }
    const double cx = b.left() + b.width() / 2, cy = b.top() + b.height() / 2;
    const double mx = std::clamp(dx, -cx, std::max(W - cx, -cx));
    const double my = std::clamp(dy, -cy, std::max(H - cy, -cy));
    return offset(mx, my);
}

} // namespace Inkwen
