#pragma once

#include "Loopra/Gif/GIFSettings.h"

#include <QString>

namespace Loopra {

// "Loopra.GIFSettings(fps: 30, width: 640, speed: 3.0, plays: 0,
// quality: Loopra.GIFSettings.Quality.good, dither: true)", as the
// self-test's details show it.
QString describe(const GIFSettings& settings);

} // namespace Loopra
