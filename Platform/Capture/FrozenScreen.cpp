#include "Platform/Capture/FrozenScreen.h"

namespace Platform {

QRect FrozenScreen::pixelRect(const QRectF& area, const QSizeF& viewSize, const QSize& pictureSize)
{
    if (!(viewSize.width() > 0) || !(viewSize.height() > 0))
        return {};
    const qreal sx = pictureSize.width() / viewSize.width();
    const qreal sy = pictureSize.height() / viewSize.height();
    const QRectF scaled(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy);
    return scaled.toAlignedRect().intersected(QRect(QPoint(0, 0), pictureSize));
}

QImage FrozenScreen::cut(const QRectF& area) const
{
    const QRect pixels = pixelRect(area, frame.size(), picture.size());
    if (pixels.isEmpty())
        return {};
    QImage part = picture.copy(pixels);
    part.setDevicePixelRatio(1);
    return part;
}

} // namespace Platform
