#pragma once

#include "Loopra/Video/MP4Plan.h"
#include "Loopra/Video/MP4Result.h"
#include "Loopra/Video/VideoResult.h"

#include <functional>

namespace Loopra {

// The passes of an MP4 export. In quality mode one pass of the plan. Towards a
// size limit, after each pass over the limit the video bit rate is cut in
// proportion to the overshoot, and the picture made smaller when the overshoot
// is large or a pass hardly helped; the sixth pass still over the limit gives up.
class FitLoop {
public:
    struct Pass {
        int number = 1;             // 1...6
        qint64 width = 0;
        qint64 height = 0;
        qint64 videoBitRate = 0;
        double windowStart = 0;     // this pass's part of the progress bar
        double share = 1;
    };
    // Makes one pass's file and gives its size in bytes.
    using Runner = std::function<VideoResult<qint64>(const Pass&)>;

    static constexpr int kMostPasses = 6;

    // `fitMegabytes` is only for the words of the failure.
    static VideoResult<MP4Result> run(const MP4Plan& plan, qint64 fitMegabytes, const Runner& runner);

    // A side after a shrink step by `factor`: even, at least 64 pixels, but
    // never larger than it was.
    static qint64 shrunkSide(qint64 side, double factor);
};

} // namespace Loopra
