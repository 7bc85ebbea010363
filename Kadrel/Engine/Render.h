#pragma once

#include "Kadrel/Settings/FrameSettings.h"
#include "Kadrel/Shot/Shot.h"

#include <QImage>

namespace Kadrel {

// Full-size output is never larger than this on its longer side.
inline constexpr double kLargestSide = 16000;

// The framed picture in the framer's bitmap format (see Bitmap), scaled down
// uniformly so its longer side is at most maxSide (16,000 when fullSize is set
// or maxSide is larger), never enlarged. A null image when the bitmap cannot
// be had. Pure; any thread.
QImage render(const Shot& shot, const FrameSettings& settings, double maxSide, bool fullSize);

} // namespace Kadrel
