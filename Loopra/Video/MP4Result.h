#pragma once

#include <QtGlobal>

namespace Loopra {

// What an MP4 export wrote.
struct MP4Result {
    qint64 bytes = 0;      // size of the file
    qint64 width = 0;      // picture of the last pass
    qint64 height = 0;
    double duration = 0;   // the plan's output length, seconds
    qint64 passes = 0;     // 1...6

    friend bool operator==(const MP4Result&, const MP4Result&) = default;
};

} // namespace Loopra
