#pragma once

#include <QtGlobal>

namespace Loopra {

// What a finished GIF export reports.
struct GIFResult {
    qint64 bytes = 0;     // size of the file written
    int width = 0;
    int height = 0;
    int frames = 0;       // frames in the plan
    int storedFrames = 0; // frames left after repeats were merged
    double duration = 0;  // seconds the GIF runs, from the delays written

    friend bool operator==(const GIFResult&, const GIFResult&) = default;
};

// What the size estimate predicts.
struct GIFEstimate {
    qint64 bytes = 0;
    int width = 0;
    int height = 0;
    int frames = 0;

    friend bool operator==(const GIFEstimate&, const GIFEstimate&) = default;
};

} // namespace Loopra
