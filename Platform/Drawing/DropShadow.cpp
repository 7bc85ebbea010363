#include "Platform/Drawing/DropShadow.h"

#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/Layer.h"

#include <QPainter>

#include <cmath>

namespace Platform {
namespace {

// The layer's opacity in the shadow's colour, with room around it for the blur.
void castShadow(QPainter& painter, const QImage& source, const QRectF& region, qreal scale, const QColor& color,
                qreal radius, const QPointF& offset)
{
    if (color.alpha() == 0 || source.isNull())
        return;
    const qreal margin = std::ceil(3 * std::max<qreal>(radius, 0)) + 1;
    Layer shadow(region.adjusted(-margin, -margin, margin, margin), scale);
    QPainter& p = shadow.painter();
    p.drawImage(region.topLeft(), source);
    // Keep the source's opacity, take the shadow's colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shadow.region(), color);
    shadow.end();
    if (radius > 0)
        shadow.setImage(Blur::gaussian(shadow.image(), radius * scale));
    painter.save();
    painter.translate(offset);
    shadow.drawOnto(painter);
    painter.restore();
}

} // namespace

void DropShadow::draw(QPainter& painter, const Layer& layer, const QColor& color, qreal radius, const QPointF& offset)
{
    layer.end();
    castShadow(painter, layer.image(), layer.region(), layer.scale(), color, radius, offset);
}

void DropShadow::draw(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius,
                      const QPointF& offset)
{
    if (shape.isEmpty())
        return;
    Layer filled(shape.boundingRect(), painter);
    filled.painter().fillPath(shape, Qt::black);
    filled.end();
    castShadow(painter, filled.image(), filled.region(), filled.scale(), color, radius, offset);
}

} // namespace Platform
