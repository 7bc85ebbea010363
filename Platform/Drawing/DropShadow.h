#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace Platform {

class Layer;

// The shadow a drawing casts: its own outline, filled with the shadow's
// colour, blurred by the radius and moved by the offset, laid under it. The
// colour's opacity multiplies the drawing's own, as the platform's shadow does.
struct DropShadow {
    // The shadow of a finished layer, drawn onto the painter (lay the layer
    // on top afterwards). Radius and offset in points.
    static void draw(QPainter& painter, const Layer& layer, const QColor& color, qreal radius, const QPointF& offset);
    // The shadow of a filled shape.
    static void draw(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius,
                     const QPointF& offset);
};

} // namespace Platform
