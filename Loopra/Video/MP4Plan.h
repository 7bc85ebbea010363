#pragma once

#include <QRectF>

namespace Loopra {

// The arithmetic of one MP4 before anything is written: picture size, rate,
// bit rates, length and, when aiming for a size, the limit and whether it can
// be met.
struct MP4Plan {
    qint64 width = 2;            // even, at least 2
    qint64 height = 2;           // even, at least 2
    QRectF crop;                 // pixels of the shown picture
    qint64 fps = 30;             // 5...60
    qint64 videoBitRate = 80'000;
    qint64 audioBitRate = 0;     // 0: no sound
    double duration = 0.01;      // output seconds after the speed change, at least 0.01
    qint64 targetBytes = 0;      // fit mode: the limit; quality mode: 0
    bool qualityMode = true;
    bool fits = true;            // fit mode: the budget leaves the video at least 80 kbit/s (a first guess:
                                 // the fit loop goes on below it)

    friend bool operator==(const MP4Plan&, const MP4Plan&) = default;
};

} // namespace Loopra
