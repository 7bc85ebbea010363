#pragma once

#include <QPointF>
#include <QRectF>

namespace Platform {

// Point-in-rectangle as the panel's geometry is written: the left and top
// edges belong to the rectangle, the right and bottom edges do not (unlike
// QRectF::contains, which takes all four). Every hit test goes through here.
struct HalfOpen {
    static bool contains(const QRectF& rect, const QPointF& point);
};

} // namespace Platform
