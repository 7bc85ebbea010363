#pragma once

#include <QRectF>

namespace Loopra {

struct Clip;

// Which part of a clip a job uses: a time range and a crop in unit
// coordinates of the shown picture (origin top-left; (0, 0, 1, 1) is all of it).
struct Selection {
    double start = 0;
    double end = 0;
    QRectF crop = QRectF(0, 0, 1, 1);

    // The whole clip: from 0 to its length, the whole picture.
    static Selection whole(const Clip& clip);

    // A unit crop in pixels of a width × height picture; never under 2 pixels
    // a side, and the whole picture when the crop misses it.
    static QRectF pixelCrop(const QRectF& crop, double width, double height);

    friend bool operator==(const Selection&, const Selection&) = default;
};

} // namespace Loopra
