#include "Leafrin/Compress/ImageFilter.h"

#include <algorithm>
#include <cmath>

namespace Leafrin {

ImageFilter ImageFilter::forPreset(CompressPreset preset)
{
    ImageFilter filter;
    filter.name = QStringLiteral("Leafrin ") + CompressPresets::filterSuffix(preset);
    filter.quality = CompressPresets::quality(preset);
    filter.sizeMax = CompressPresets::largestSide(preset);
    filter.sizeMin = CompressPresets::smallestSide(preset);
    filter.scaleFactor = 1.0;
    filter.interpolate = true;
    return filter;
}

std::pair<int, int> ImageFilter::targetSize(int width, int height) const
{
    const int longer = std::max(width, height);
    const int shorter = std::min(width, height);
    if (shorter < 1 || longer < sizeMin)
        return {width, height};
    double scale = std::min(1.0, scaleFactor);
    if (longer * scale > sizeMax)
        scale = static_cast<double>(sizeMax) / longer;
    if (shorter * scale < sizeMin)
        scale = std::min(1.0, static_cast<double>(sizeMin) / shorter);
    if (scale >= 1.0)
        return {width, height};
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    return {w, h};
}

} // namespace Leafrin
