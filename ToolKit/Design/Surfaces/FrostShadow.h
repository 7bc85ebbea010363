#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ToolKit {

// Soft drop shadows of the design's shapes: black at an opacity, blurred by a
// radius, moved by an offset. The radius is read as twice the Gaussian's
// standard deviation, one mapping used by every shadow of the design.
struct FrostShadow {
    // A shadow of a rounded rectangle with continuous corners of `cornerRadius`.
    static void rounded(QPainter& painter, const QRectF& rect, qreal cornerRadius, qreal opacity, qreal radius,
                        QPointF offset);
    // A shadow of a capsule (a circle in a square).
    static void pill(QPainter& painter, const QRectF& rect, qreal opacity, qreal radius, QPointF offset);

    // The blurred black picture of a shape of this size at this device pixel ratio,
    // with room for the blur around it; cached, as shapes repeat on every draw.
    // A negative corner radius stands for a capsule.
    static QImage mask(QSizeF size, qreal cornerRadius, qreal radius, qreal pixelRatio);
    // How far the blur reaches beyond the shape, in logical pixels.
    static qreal reach(qreal radius);
    // Three box blurs in each direction, close to a Gaussian of that deviation.
    static void blur(QImage& alpha, qreal sigma);
};

} // namespace ToolKit
