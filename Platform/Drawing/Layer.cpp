#include "Platform/Drawing/Layer.h"

#include <QPaintDevice>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>

namespace Platform {

QRectF Layer::aligned(const QRectF& region, qreal scale)
{
    const qreal left = std::floor(region.left() * scale) / scale;
    const qreal top = std::floor(region.top() * scale) / scale;
    const qreal right = std::ceil(region.right() * scale) / scale;
    const qreal bottom = std::ceil(region.bottom() * scale) / scale;
    return {left, top, std::max<qreal>(0, right - left), std::max<qreal>(0, bottom - top)};
}

Layer::Layer(const QRectF& region, qreal scale) : m_scale(scale > 0 ? scale : 1)
{
    m_region = aligned(region, m_scale);
    const int w = std::max(1, int(std::lround(m_region.width() * m_scale)));
    const int h = std::max(1, int(std::lround(m_region.height() * m_scale)));
    // The density is applied by the painter rather than carried by the
    // picture, so a layer coarser than one pixel a point works the same way.
    m_image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    m_painter->scale(m_scale, m_scale);
    m_painter->translate(-m_region.topLeft());
}

Layer::Layer(const QRectF& region, const QPainter& onto) : Layer(region, scaleOf(onto)) {}

Layer::Layer(const QRectF& region, qreal scale, const QImage& start) : m_scale(scale > 0 ? scale : 1)
{
    m_region = aligned(region, m_scale);
    m_image = start;
    m_image.setDevicePixelRatio(1);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    m_painter->scale(m_scale, m_scale);
    m_painter->translate(-m_region.topLeft());
}

void Layer::end() const
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

void Layer::setImage(const QImage& image)
{
    end();
    m_image = image;
    m_image.setDevicePixelRatio(1);
}

void Layer::drawOnto(QPainter& painter, qreal opacity) const
{
    if (opacity <= 0)
        return;
    end();
    painter.save();
    painter.setOpacity(painter.opacity() * std::min<qreal>(opacity, 1));
    painter.drawImage(m_region, m_image);
    painter.restore();
}

qreal Layer::scaleOf(const QPainter& painter)
{
    // The device the pixels land on: a widget drawn into a picture (a render)
    // paints on the picture, at the picture's density, not its screen's.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    return device ? device->devicePixelRatioF() : 1;
}

} // namespace Platform
