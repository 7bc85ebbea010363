#include "Platform/Drawing/Tilt.h"

#include <algorithm>
#include <cmath>

namespace Platform {

QTransform Tilt::transform(const QSizeF& size, qreal degreesAboutX, qreal degreesAboutY, qreal perspective)
{
    const qreal ax = degreesAboutX * M_PI / 180;
    const qreal ay = degreesAboutY * M_PI / 180;
    const qreal cx = size.width() / 2;
    const qreal cy = size.height() / 2;
    const qreal extent = std::max(size.width(), size.height());
    if ((ax == 0 && ay == 0) || extent <= 0)
        return {};
    // A point (x, y, 0) about the centre, depth growing away from the eye:
    // the turn about x gives (x, y cos ax, -y sin ax); the turn about y then
    // gives x cos ay - z sin ay across and x sin ay + z cos ay in depth.
    const qreal r11 = std::cos(ay), r12 = std::sin(ay) * std::sin(ax);
    const qreal r21 = 0, r22 = std::cos(ax);
    const qreal r31 = std::sin(ay), r32 = -std::cos(ay) * std::sin(ax);
    // Seen from an eye at distance d: a point at depth z appears scaled by d / (d + z).
    const qreal d = perspective > 0 ? extent / perspective : 0;
    const qreal w1 = d > 0 ? r31 / d : 0;
    const qreal w2 = d > 0 ? r32 / d : 0;
    // Row-vector convention of QTransform: (x, y, 1) * M.
    const QTransform turn(r11, r21, w1, r12, r22, w2, 0, 0, 1);
    return QTransform::fromTranslate(-cx, -cy) * turn * QTransform::fromTranslate(cx, cy);
}

} // namespace Platform
