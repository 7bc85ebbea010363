#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace Platform {

// A GIF read back as it is shown: every frame the whole picture at that
// moment, RGBA bytes four to a pixel, rows from the top, transparent pixels
// showing what earlier frames left there.
struct DecodedGif {
    int width = 0;
    int height = 0;
    QList<QByteArray> frames;
    QList<double> delays;            // seconds, as stored (0 for a frame without one)
    std::optional<int> loopCount;    // plays; 0 for ever; none without a looping extension
};

} // namespace Platform
