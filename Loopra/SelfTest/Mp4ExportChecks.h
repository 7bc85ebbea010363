#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// The MP4 side of the engine on a busy 720p movie and an incompressible one:
// 'Best', a fit under 1 MB that uses its allowance, the notch's shrink job,
// the estimates, an odd crop at even dimensions with HEVC and no sound, and
// double and half speed. Returns the failure that kept it from going on.
std::optional<VideoFailure> checkMP4Exports(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
