/*
 * Draws its source through an alpha mask: the source is fetched as a pixmap, masked in an image,
 * then painted in its place. An empty source draws nothing.
 */
#include "Kadrel/Views/FadeOutBelow.h"

#include <QLinearGradient>
#include <QPainter>

namespace Kadrel {

FadeOutBelow::FadeOutBelow(qreal height, QObject* parent) : QGraphicsEffect(parent), m_height(height) {}

void FadeOutBelow::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull())
        return;
    // Worked on as an image with its own alpha: a screen pixmap may have none.
    QImage pixels = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal fade = m_height * source.devicePixelRatio();
    {
        QPainter mask(&pixels);
        // This mode keeps the picture's colours and multiplies its alpha by the gradient's, so
        // black means "keep" and only the gradient's alpha counts.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient gradient(0, pixels.height() - fade, 0, pixels.height());
        gradient.setColorAt(0, Qt::black);
        gradient.setColorAt(1, Qt::transparent);
        mask.fillRect(QRectF(0, pixels.height() - fade, pixels.width(), fade), gradient);
    }
    painter->save();
    // The offset is in device coordinates, so the painter's own transform must not be applied
    // again.
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, pixels);
    painter->restore();
}

} // namespace Kadrel
