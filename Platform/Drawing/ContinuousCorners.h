#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QBrush;

namespace Platform {

// Rounded rectangles with continuous corners: the curvature eases into the
// straight edges instead of jumping, as the design everywhere asks. Shared by
// the design system and the island views.
struct ContinuousCorners {
    // The outline of a rounded rectangle with continuous corners. A radius too
    // large for the rectangle is reduced so the corners never overlap.
    static QPainterPath path(const QRectF& rect, qreal radius);

    // Strokes a border of the given width wholly inside the shape's outline:
    // the shape inset by half the width, stroked with butt caps and mitre joins.
    static void innerBorder(QPainter& painter, const QRectF& rect, qreal radius, qreal width, const QBrush& brush);

    // A capsule whose ends are exact half circles, inset by `inset` on every side.
    static QPainterPath pill(const QRectF& rect, qreal inset = 0);
};

} // namespace Platform
