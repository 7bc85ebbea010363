#include "Platform/Drawing/UnevenCorners.h"

#include "Platform/Drawing/ContinuousCorners.h"

#include <array>
#include <cmath>

namespace Platform {
namespace {

enum CornerAt { topRight, bottomRight, bottomLeft, topLeft };

// The rectangle's corner nearest to a point.
CornerAt nearest(const QRectF& rect, const QPointF& p)
{
    const bool right = p.x() > rect.center().x();
    const bool bottom = p.y() > rect.center().y();
    if (right)
        return bottom ? bottomRight : topRight;
    return bottom ? bottomLeft : topLeft;
}

// Appends the drawing of one corner taken from a continuous rectangle of the
// whole size: the line that arrives at the corner's curve and the curve
// itself, which are the elements ending nearest that corner.
void appendCorner(QPainterPath& out, const QPainterPath& whole, const QRectF& rect, CornerAt corner)
{
    for (int i = 1; i < whole.elementCount(); ++i) {
        const QPainterPath::Element e = whole.elementAt(i);
        if (e.type == QPainterPath::LineToElement) {
            if (nearest(rect, e) == corner)
                out.lineTo(e);
        } else if (e.type == QPainterPath::CurveToElement && i + 2 < whole.elementCount()) {
            const QPointF c1 = e;
            const QPointF c2 = whole.elementAt(i + 1);
            const QPointF end = whole.elementAt(i + 2);
            if (nearest(rect, end) == corner)
                out.cubicTo(c1, c2, end);
            i += 2;
        }
    }
}

} // namespace

QPainterPath UnevenCorners::path(const QRectF& rect, const Radii& radii)
{
    QPainterPath out;
    if (rect.isEmpty())
        return out;
    // Each rounded corner is the very corner ContinuousCorners draws for a
    // rectangle of this size with that radius (so it is reduced the same way
    // when the rectangle is small); a corner of radius 0 stays square.
    const std::array<qreal, 4> radius{radii.topRight, radii.bottomRight, radii.bottomLeft, radii.topLeft};
    const std::array<QPointF, 4> point{rect.topRight(), rect.bottomRight(), rect.bottomLeft(), rect.topLeft()};
    std::array<QPainterPath, 4> whole;
    for (int c = 0; c < 4; ++c)
        if (radius[c] > 0)
            whole[c] = ContinuousCorners::path(rect, radius[c]);

    // Start where the top-left corner ends on the top edge, as the shared shape does.
    out.moveTo(radius[topLeft] > 0 ? QPointF(whole[topLeft].elementAt(0)) : point[topLeft]);
    for (int c = 0; c < 4; ++c) {
        if (radius[c] > 0)
            appendCorner(out, whole[c], rect, CornerAt(c));
        else
            out.lineTo(point[c]);
    }
    out.closeSubpath();
    return out;
}

} // namespace Platform
