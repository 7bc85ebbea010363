#pragma once

#include <QImage>

namespace CatchApp {

// The desk's background: gradients and two soft blurred glows, 1512 × 982
// points. It never changes, so it is drawn once at a modest density: it
// holds no edge that a larger picture would sharpen.
struct Wallpaper {
    // The wallpaper at `scale` pixels per point.
    static QImage picture(qreal scale);
};

} // namespace CatchApp
