#include "Loopra/Gif/GIFPlan.h"

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/Selection.h"

#include <algorithm>
#include <cmath>

namespace Loopra {

namespace {

int roundToInt(double value)
{
    // std::round rounds halves away from zero, as every rounding here must.
    return static_cast<int>(std::round(value));
}

} // namespace

QSize GIFPlan::outputSize(int width, double cropWidth, double cropHeight)
{
    int outWidth = 1;
    int outHeight = 1;
    if (cropWidth < 1) {
        outHeight = roundToInt(cropHeight);
    } else {
        const double wanted = (width <= 0 || width > cropWidth) ? cropWidth : width;
        outWidth = roundToInt(wanted);
        outHeight = roundToInt(cropHeight * (outWidth / cropWidth));
    }
    return {std::max(outWidth, 1), std::max(outHeight, 1)};
}

GIFPlan GIFPlan::make(const QRectF& pixelCrop, double clipDuration, double start, double end, int fps, int width,
                      double speed)
{
    GIFPlan plan;
    plan.crop = pixelCrop;
    const QSize size = outputSize(width, pixelCrop.width(), pixelCrop.height());
    plan.width = size.width();
    plan.height = size.height();

    fps = std::clamp(fps, 8, 30);
    speed = std::isnan(speed) ? 1.0 : std::clamp(speed, 0.5, 3.0);
    const double length = std::max(end - start, 0.0);
    const int count = std::max(roundToInt(length / speed * fps), 1);

    plan.times.reserve(count);
    plan.delays.reserve(count);
    for (int i = 0; i < count; ++i) {
        plan.times.append(std::min(start + speed * i / fps, clipDuration));
        // Differences of rounded running times, so the total never drifts.
        const int delay = roundToInt((i + 1) * 100.0 / fps) - roundToInt(i * 100.0 / fps);
        plan.delays.append(std::max(delay, 2));
    }
    return plan;
}

GIFPlan GIFPlan::make(const Clip& clip, const Selection& selection, int fps, int width, double speed)
{
    const QRectF crop =
        Selection::pixelCrop(selection.crop, clip.orientedSize.width(), clip.orientedSize.height());
    return make(crop, clip.duration, selection.start, selection.end, fps, width, speed);
}

qint64 GIFPlan::totalDelay() const
{
    qint64 total = 0;
    for (int delay : delays)
        total += delay;
    return total;
}

} // namespace Loopra
