#pragma once

#include <QImage>

namespace Platform {

// Blur::gaussian worked out with OpenCV: the radius is the Gaussian's
// standard deviation in pixels, everything beyond the edges is transparent,
// premultiplied ARGB or alpha-only (others are made premultiplied ARGB), and
// a large radius is worked out on a smaller copy scaled back.
struct GaussianBlur {
    static QImage of(const QImage& image, qreal radius);
};

} // namespace Platform
