#pragma once

#include <QImage>
#include <QRadialGradient>

namespace CatchApp {

// Where the softened desk shows around the island: a radial fade over the
// desk centred at (756, 170), 75 % at the centre, 35 % at 0.45 of the
// radius, nothing from 576 points out.
struct FocusMask {
    static QRadialGradient gradient();
    // The mask's strength (0 to 1) at a desk point.
    static qreal at(const QPointF& point);
    // The mask as a picture of the desk at `scale` pixels per point.
    static QImage picture(qreal scale);
};

} // namespace CatchApp
