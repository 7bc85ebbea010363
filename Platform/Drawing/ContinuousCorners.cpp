#include "Platform/Drawing/ContinuousCorners.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace Platform {
namespace {

// One corner of the continuous-corner curve, in units of the radius,
// measured from the corner inwards along the two edges (PaintCode's smooth
// corner, the form widely used to match the system's shapes).
constexpr qreal kExtent = 1.52866483;

struct Corner {
    QPointF origin;  // the rectangle's corner point
    qreal dx;        // +1 or -1: direction from the corner along x into the rectangle
    qreal dy;        // +1 or -1: direction along y into the rectangle
    qreal r;
    // A point at (along, across) radius units: `along` runs along the edge that
    // the path arrives on, `across` along the edge it leaves on.
    QPointF at(qreal x, qreal y) const { return origin + QPointF(dx * x * r, dy * y * r); }
};

// Appends the curve of one corner, arriving along the horizontal edge when
// `horizontalFirst` is true, else along the vertical edge.
void addCorner(QPainterPath& path, const Corner& c, bool horizontalFirst)
{
    const auto p = [&](qreal a, qreal b) { return horizontalFirst ? c.at(a, b) : c.at(b, a); };
    path.lineTo(p(kExtent, 0));
    path.cubicTo(p(1.08849323, 0), p(0.86840689, 0), p(0.66993427, 0.06549600));
    path.lineTo(p(0.63149399, 0.07491100));
    path.cubicTo(p(0.37282392, 0.16905899), p(0.16906013, 0.37282401), p(0.07491176, 0.63149399));
    path.cubicTo(p(0, 0.86840701), p(0, 1.08849299), p(0, kExtent));
}

} // namespace

QPainterPath ContinuousCorners::path(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    const qreal r = std::clamp(radius, qreal(0), std::min(rect.width(), rect.height()) / 2 / kExtent);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    // Clockwise on screen (y down): top edge, right, bottom, left.
    path.moveTo(rect.left() + kExtent * r, rect.top());
    addCorner(path, {rect.topRight(), -1, 1, r}, true);
    addCorner(path, {rect.bottomRight(), -1, -1, r}, false);
    addCorner(path, {rect.bottomLeft(), 1, -1, r}, true);
    addCorner(path, {rect.topLeft(), 1, 1, r}, false);
    path.closeSubpath();
    return path;
}

void ContinuousCorners::innerBorder(QPainter& painter, const QRectF& rect, qreal radius, qreal width, const QBrush& brush)
{
    if (width <= 0)
        return;
    const qreal half = width / 2;
    const QRectF inset = rect.adjusted(half, half, -half, -half);
    QPen pen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path(inset, std::max<qreal>(0, radius - half)));
    painter.restore();
}

QPainterPath ContinuousCorners::pill(const QRectF& rect, qreal inset)
{
    QPainterPath path;
    const QRectF q = rect.adjusted(inset, inset, -inset, -inset);
    if (q.width() <= 0 || q.height() <= 0)
        return path;
    const qreal h = std::min(q.width(), q.height()) / 2;
    path.addRoundedRect(q, h, h);
    return path;
}

} // namespace Platform
