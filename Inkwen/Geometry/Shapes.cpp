#include "Inkwen/Geometry/Shapes.h"

#include <QLineF>
#include <array>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace Inkwen {
namespace {

const std::array<QPointF, 8>& angleDirections()
{
    static const double d = std::sqrt(2.0) / 2;
    static const std::array<QPointF, 8> directions{QPointF(1, 0),  QPointF(d, d),   QPointF(0, 1),  QPointF(-d, d),
                                                   QPointF(-1, 0), QPointF(-d, -d), QPointF(0, -1), QPointF(d, -d)};
    return directions;
}

double dot(const QPointF& a, const QPointF& b) { return a.x() * b.x() + a.y() * b.y(); }

} // namespace

double distanceToSegment(const QPointF& point, const QPointF& from, const QPointF& to)
{
    const QPointF d = to - from;
    const double lengthSquared = dot(d, d);
    if (lengthSquared == 0)
        return QLineF(point, to).length();
    const double t = std::clamp(dot(point - from, d) / lengthSquared, 0.0, 1.0);
    return QLineF(point, from + d * t).length();
}

double distanceToPolyline(const QPointF& point, const QList<QPointF>& points)
{
    if (points.isEmpty())
        return std::numeric_limits<double>::infinity();
    if (points.size() == 1)
        return QLineF(point, points.first()).length();
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        best = std::min(best, distanceToSegment(point, points[i], points[i + 1]));
    return best;
}

double distanceToRectOutline(const QPointF& point, const QRectF& r)
{
    const QPointF tl(r.left(), r.top()), tr(r.right(), r.top()), br(r.right(), r.bottom()), bl(r.left(), r.bottom());
    return std::min({distanceToSegment(point, tl, tr), distanceToSegment(point, tr, br),
                     distanceToSegment(point, br, bl), distanceToSegment(point, bl, tl)});
}

double distanceToEllipse(const QPointF& point, const QRectF& r)
{
    const double a = r.width() / 2, b = r.height() / 2;
    if (!(a > 0) || !(b > 0))
        return distanceToSegment(point, r.topLeft(), QPointF(r.right(), r.bottom()));
    const QPointF d = point - QPointF(r.left() + a, r.top() + b);
    const double g = d.x() * d.x() / (a * a) + d.y() * d.y() / (b * b);
    if (g > 0)
        return QLineF(d, d / std::sqrt(g)).length();
    return std::min(a, b);
}

QPointF snappedToAngle(const QPointF& point, const QPointF& anchor)
{
    const QPointF d = point - anchor;
    if (d.x() == 0 && d.y() == 0)
        return point;
    const auto k = static_cast<long long>(std::round(std::atan2(d.y(), d.x()) / (M_PI / 4))) & 7;
    const QPointF v = angleDirections()[size_t(k)];
    return anchor + v * dot(d, v);
}

QPointF constrainedLineEnd(const QPointF& point, const QPointF& anchor, bool shift, const QSize& picture)
{
    const double W = picture.width(), H = picture.height();
    if (!shift)
        return {std::clamp(point.x(), 0.0, W), std::clamp(point.y(), 0.0, H)};
    const QPointF s = snappedToAngle(point, anchor);
    double t = 1;
    if (s.x() > W)
        t = std::min(t, (W - anchor.x()) / (s.x() - anchor.x()));
    if (s.x() < 0)
        t = std::min(t, -anchor.x() / (s.x() - anchor.x()));
    if (s.y() > H)
        t = std::min(t, (H - anchor.y()) / (s.y() - anchor.y()));
    if (s.y() < 0)
        t = std::min(t, -anchor.y() / (s.y() - anchor.y()));
    t = std::max(t, 0.0);
    return anchor + (s - anchor) * t;
}

QPointF constrainedBoxCorner(const QPointF& point, const QPointF& anchor, bool shift, const QSize& picture)
{
    const double W = picture.width(), H = picture.height();
    if (!shift)
        return {std::clamp(point.x(), 0.0, W), std::clamp(point.y(), 0.0, H)};
    const double dx = point.x() - anchor.x(), dy = point.y() - anchor.y();
    const double sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const double roomX = sx > 0 ? W - anchor.x() : anchor.x();
    const double roomY = sy > 0 ? H - anchor.y() : anchor.y();
    double side = std::max(std::abs(dx), std::abs(dy));
    side = std::min(side, roomX);
    side = std::min(side, roomY);
    side = std::max(side, 0.0);
    return anchor + QPointF(sx * side, sy * side);
}

ArrowHead arrowHead(const QPointF& tail, const QPointF& tip, double width, double unit)
{
    const double length = QLineF(tail, tip).length();
    if (length == 0)
        return {tip, tip, tip, tip, 0};
    const QPointF u = (tip - tail) / length;
    const double L = std::min(0.7 * length, std::max(4 * width, 11 * unit));
    const QPointF base = tip - u * L;
    return {tip - u * (0.85 * L), tip, base + QPointF(-u.y(), u.x()) * (0.48 * L),
            base + QPointF(u.y(), -u.x()) * (0.48 * L), L};
}

QRectF pixelSnappedRect(const QRectF& r, const QSize& picture, double pull)
{
    const double W = picture.width(), H = picture.height();
    double left = std::floor(r.left()), top = std::floor(r.top());
    double right = std::ceil(r.right()), bottom = std::ceil(r.bottom());
    if (left <= pull)
        left = 0;
    if (top <= pull)
        top = 0;
    if (W - right <= pull)
        right = W;
    if (H - bottom <= pull)
        bottom = H;
    left = std::clamp(left, 0.0, W);
    top = std::clamp(top, 0.0, H);
    right = std::clamp(right, left, W);
    bottom = std::clamp(bottom, top, H);
    if (right - left < 4) {
        right = std::min(W, left + 4);
        left = std::max(0.0, right - 4);
    }
    if (bottom - top < 4) {
        bottom = std::min(H, top + 4);
        top = std::max(0.0, bottom - 4);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF normalisedCrop(const QRectF& r, const QSize& picture)
{
    const double W = picture.width(), H = picture.height();
    double left = std::clamp(std::round(r.left()), 0.0, W);
    double top = std::clamp(std::round(r.top()), 0.0, H);
    double right = std::clamp(std::round(r.right()), left, W);
    double bottom = std::clamp(std::round(r.bottom()), top, H);
    if (right - left < 8) {
        right = std::min(W, left + 8);
        left = std::max(0.0, right - 8);
    }
    if (bottom - top < 8) {
        bottom = std::min(H, top + 8);
        top = std::max(0.0, bottom - 8);
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF movedCrop(const QRectF& r, double dx, double dy, const QSize& picture)
{
    const double x = std::clamp(r.left() + std::round(dx), 0.0, std::max(picture.width() - r.width(), 0.0));
    const double y = std::clamp(r.top() + std::round(dy), 0.0, std::max(picture.height() - r.height(), 0.0));
    return QRectF(x, y, r.width(), r.height());
}

QList<QPointF> simplified(const QList<QPointF>& points, double tolerance)
{
    if (points.size() <= 2 || !(tolerance > 0))
        return points;
    const qsizetype last = points.size() - 1;
    QList<bool> keep(points.size(), false);
    keep[0] = keep[last] = true;
    QList<std::pair<qsizetype, qsizetype>> stack{{0, last}};
    while (!stack.isEmpty()) {
        const auto [i, j] = stack.takeLast();
        qsizetype farthest = -1;
        double farthestDistance = -1;
        for (qsizetype k = i + 1; k < j; ++k) {
            const double d = distanceToSegment(points[k], points[i], points[j]);
            if (d > farthestDistance) {
                farthestDistance = d;
                farthest = k;
            }
        }
        if (farthest >= 0 && farthestDistance > tolerance) {
            keep[farthest] = true;
            stack.append({i, farthest});
            stack.append({farthest, j});
        }
    }
    QList<QPointF> result;
    for (qsizetype k = 0; k < points.size(); ++k)
        if (keep[k])
            result.append(points[k]);
    return result;
}

bool overlaps(const QRectF& a, const QRectF& b)
{
    const auto across = [](double aMin, double aMax, double bMin, double bMax) {
        if (aMax == aMin)
            return aMin >= bMin && aMin <= bMax;
        if (bMax == bMin)
            return bMin >= aMin && bMin <= aMax;
        return aMin < bMax && bMin < aMax;
    };
    return across(a.left(), a.right(), b.left(), b.right()) && across(a.top(), a.bottom(), b.top(), b.bottom());
}

} // namespace Inkwen
