#pragma once

#include <QPainterPath>
#include <QRectF>

namespace CatchApp {

// The outline of the film's mouse pointer fitted into a rectangle, tip at
// the top left and tail down to the right. Drawn twice: white, and inset
// black over it, which leaves a white rim.
struct ArrowShape {
    qreal inset = 0;

    QPainterPath path(const QRectF& rect) const;
    ArrowShape insetBy(qreal amount) const { return ArrowShape{inset + amount}; }
    // The outline's corners, tip first.
    QList<QPointF> points(const QRectF& rect) const;
};

} // namespace CatchApp
