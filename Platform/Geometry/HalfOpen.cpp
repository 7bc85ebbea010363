#include "Platform/Geometry/HalfOpen.h"

namespace Platform {

bool HalfOpen::contains(const QRectF& rect, const QPointF& point)
{
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return false;
    // Written so that a coordinate that is not a number is outside.
    return point.x() >= r.left() && point.x() < r.right() && point.y() >= r.top() && point.y() < r.bottom();
}

} // namespace Platform
