#pragma once

#include <QColor>
#include <QImage>

namespace Platform {

// The alpha threshold filter: every pixel whose opacity reaches the minimum
// becomes the colour at full opacity, every other pixel clear. After a blur
// it melts shapes that come close to one another into one smooth outline.
struct AlphaThreshold {
    // The result is premultiplied ARGB of the picture's size and device pixel ratio.
    static QImage apply(const QImage& image, qreal minimum, const QColor& color);
    // The same cut as an alpha-only picture (which draws as black).
    static QImage mask(const QImage& image, qreal minimum);
};

} // namespace Platform
