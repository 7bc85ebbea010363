#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// The default GIF and MP4 of an 8-second 720p sample: their shape, what they cost,
// how close the estimates come, and no measuring file left behind.
// Returns the failure that kept it from going on.
std::optional<VideoFailure> checkSampleSizes(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
