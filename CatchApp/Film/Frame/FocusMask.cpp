/*
 * Gives one radial fade in two forms, a Qt gradient for painting and plain arithmetic for a single
 * point, so the centre, radius and stops must be changed in both together.
 */
#include "CatchApp/Film/Frame/FocusMask.h"

#include <QLineF>
#include <QPainter>

#include <cmath>

namespace CatchApp {

QRadialGradient FocusMask::gradient()
{
    QRadialGradient fade(QPointF(756, 170), 576);
    fade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.75));
    fade.setColorAt(0.45, QColor::fromRgbF(0, 0, 0, 0.35));
    fade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    return fade;
}

qreal FocusMask::at(const QPointF& point)
{
    // Distance as a share of the radius: 288 points out gives f = 0.5 and a strength of 0.35 × (1
    // − 0.05 / 0.55), about 0.32.
    const qreal f = QLineF(QPointF(756, 170), point).length() / 576;
    if (f >= 1)
        return 0;
    if (f <= 0.45)
        return 0.75 + (0.35 - 0.75) * f / 0.45;
    return 0.35 * (1 - (f - 0.45) / 0.55);
}

QImage FocusMask::picture(qreal scale)
{
    QImage image(std::ceil(1512 * scale), std::ceil(982 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(0, 0, 1512, 982), gradient());
    return image;
}

} // namespace CatchApp
