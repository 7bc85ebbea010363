#include "Loopra/Video/FitLoop.h"

#include <algorithm>
#include <cmath>

namespace Loopra {
namespace {

constexpr qint64 kFloorAfterPass = 20'000;

qint64 truncated(double value) { return static_cast<qint64>(std::trunc(value)); }

} // namespace

qint64 FitLoop::shrunkSide(qint64 side, double factor)
{
    const qint64 scaled = std::max<qint64>(2, 2 * static_cast<qint64>(std::llround(static_cast<double>(side) * factor * 0.5)));
    return std::max(std::min<qint64>(side, 64), std::min(scaled, side));
}

VideoResult<MP4Result> FitLoop::run(const MP4Plan& plan, qint64 fitMegabytes, const Runner& runner)
{
    Pass pass;
    pass.width = plan.width;
    pass.height = plan.height;
    pass.videoBitRate = plan.videoBitRate;
    pass.share = plan.qualityMode ? 1.0 : 0.9;
    qint64 previous = 0;

    for (;;) {
        const auto made = runner(pass);
        if (!made)
            return made.failure();
        const qint64 bytes = made.value();
        if (plan.qualityMode || bytes <= plan.targetBytes)
            return MP4Result{bytes, pass.width, pass.height, plan.duration, pass.number};

        const double sound = plan.duration * static_cast<double>(plan.audioBitRate) * 0.125;
        const double overshoot = (static_cast<double>(bytes) - sound)
            / std::max(static_cast<double>(plan.targetBytes) - sound, 1.0);
        // A file no bigger than its sound alone leaves no ratio to scale by:
        // take the floor rate and the strongest shrink.
        qint64 nextBitRate = kFloorAfterPass;
        bool shrink = true;
        double factor = 0.4;
        if (overshoot > 0 && std::isfinite(overshoot)) {
            nextBitRate = std::max(kFloorAfterPass, truncated(static_cast<double>(pass.videoBitRate) / overshoot * 0.9));
            shrink = overshoot > 1.12
                || (pass.number > 1 && static_cast<double>(bytes) > 0.93 * static_cast<double>(previous));
            factor = std::max(0.95 * std::sqrt(1.0 / overshoot), 0.4);
        }
        if (pass.number == kMostPasses)
            return ClipError::cannotFit(fitMegabytes);
        if (shrink) {
            pass.width = shrunkSide(pass.width, factor);
            pass.height = shrunkSide(pass.height, factor);
        }
        previous = bytes;
        ++pass.number;
        pass.videoBitRate = nextBitRate;
        pass.windowStart = 1.0 - 0.1 * std::pow(2.0, -(pass.number - 2));
        pass.share = 0.1 * std::pow(2.0, -(pass.number - 1));
    }
}

} // namespace Loopra
