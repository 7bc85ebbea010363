#include "Platform/Media/Mp4Recipe.h"

#include <algorithm>
#include <cmath>

namespace Platform {

double Mp4Recipe::length() const
{
    const double s = std::isfinite(speed) ? std::clamp(speed, 0.5, 3.0) : 0.5;
    return std::max(0.0, end - start) / s;
}

int Mp4Recipe::frameCount() const
{
    const double frames = std::ceil(length() * std::max(1, fps) - 1e-6);
    return static_cast<int>(std::clamp(frames, 1.0, 1e9));
}

} // namespace Platform
