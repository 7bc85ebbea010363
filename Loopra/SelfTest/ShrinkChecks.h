#pragma once

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// The notch's "shrink" job run as the notch runs it, on "busy.mov" in the
// folder: smaller and saying so, whole with sound, beside the original under
// the expected name, the original untouched, a second go beside the first, an
// already small video left alone, and the job list for one and two videos.
std::optional<VideoFailure> checkShrinkJob(CheckRecorder& checks, const QString& folder, const Clip& busy);

} // namespace Loopra::SelfTest
