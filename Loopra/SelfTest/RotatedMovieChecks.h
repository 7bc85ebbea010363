#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// A portrait phone recording (stored lying, with a quarter turn): read upright, and
// its GIF, MP4 and cropped MP4 come out upright with the red marker at the top right.
// Returns the failure that kept it from going on.
std::optional<VideoFailure> checkRotatedMovie(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
