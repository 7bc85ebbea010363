#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// A movie with uneven frame times: the shortest gap is found, and its GIF and MP4
// keep its length.
// Returns the failure that kept it from going on.
std::optional<VideoFailure> checkVariableFrameRate(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
