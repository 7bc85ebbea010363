#pragma once

#include <QImage>

namespace Platform {

// Gaussian blur of a picture, as the platform's blur filter draws it: the
// radius is the Gaussian's standard deviation, and everything beyond the
// picture's edges counts as transparent. Works on premultiplied ARGB and on
// alpha-only pictures; others are converted to premultiplied ARGB first.
struct Blur {
    // The radius is in pixels of the picture (a radius in points times the
    // picture's device pixel ratio). The result has the picture's size and
    // device pixel ratio. A large radius is worked out on a smaller copy and
    // scaled back, which a smooth result cannot tell apart. Worked out by the
    // vision module; when that is missing, the picture comes back unblurred.
    static QImage gaussian(const QImage& image, qreal radius);
};

} // namespace Platform
