#pragma once

#include <QSizeF>
#include <QTransform>

namespace Platform {

// A flat view turned in space about its centre and seen in perspective, as a
// plane projective transform of the view's own coordinates (origin at its
// top-left corner). The eye sits at max(width, height) / perspective in front
// of the view, so perspective 1 is the platform's usual depth and smaller
// values flatten the effect. Positive angles push the view's top edge (about
// x) and its right edge (about y) away from the eye.
struct Tilt {
    static QTransform transform(const QSizeF& size, qreal degreesAboutX, qreal degreesAboutY, qreal perspective);
};

} // namespace Platform
