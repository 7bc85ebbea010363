#pragma once

#include <QPainterPath>
#include <QRectF>

namespace Platform {

// A rectangle whose four corners may each have their own radius, every
// rounded corner continuous like ContinuousCorners draws it; a radius of 0
// leaves that corner square (a panel hanging from the top of the screen has
// square top corners and rounded bottom ones).
struct UnevenCorners {
    struct Radii {
        qreal topLeft = 0;
        qreal topRight = 0;
        qreal bottomRight = 0;
        qreal bottomLeft = 0;
    };

    // Each radius is reduced as ContinuousCorners reduces one, so no two
    // corners overlap; an empty rectangle gives an empty path.
    static QPainterPath path(const QRectF& rect, const Radii& radii);
};

} // namespace Platform
