#include "Platform/Drawing/DropShadow.h"

#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/Layer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {

// A shadow is all blur: it is drawn at a density where its radius is this
// many pixels (never finer than the painter's own) and scaled up smoothly.
constexpr qreal kShadowPixels = 3;

// The source's opacity in the shadow's colour, blurred, with room around it
// for the blur, laid onto the painter at the offset.
void castShadow(QPainter& painter, const QImage& source, const QRectF& region, qreal scale, const QColor& color,
                qreal radius, const QPointF& offset)
{
    if (color.alpha() == 0 || source.isNull())
        return;
    radius = std::max<qreal>(radius, 0);
    const qreal density = radius * scale > kShadowPixels ? kShadowPixels / radius : scale;
    const qreal margin = std::ceil(3 * radius) + 1;
    Layer shadow(region.adjusted(-margin, -margin, margin, margin), density);
    QPainter& p = shadow.painter();
    p.drawImage(region, source);
    // Keep the source's opacity, take the shadow's colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shadow.region(), color);
    shadow.end();
    if (radius > 0)
        shadow.setImage(Blur::gaussian(shadow.image(), radius * density));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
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
    if (shape.isEmpty() || color.alpha() == 0)
        return;
    // The shape is drawn straight at the shadow's density: no sharp copy is needed.
    radius = std::max<qreal>(radius, 0);
    const qreal scale = Layer::scaleOf(painter);
    const qreal density = radius * scale > kShadowPixels ? kShadowPixels / radius : scale;
    const qreal margin = std::ceil(3 * radius) + 1;
    Layer shadow(shape.boundingRect().adjusted(-margin, -margin, margin, margin), density);
    shadow.painter().fillPath(shape, color);
    shadow.end();
    if (radius > 0)
        shadow.setImage(Blur::gaussian(shadow.image(), radius * density));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(offset);
    shadow.drawOnto(painter);
    painter.restore();
}

} // namespace Platform
