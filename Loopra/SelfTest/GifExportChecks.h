#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// The GIF side of the engine on test movies it writes into the folder: the
// frame plan, a whole export read back frame by frame, merging, delays,
// looping, the shared palette, the size against a plain GIF writer's, the
// estimate, trimmed, fast, slow and 'Small' exports, a drifting backdrop with
// and without dithering, and a cropped corner. Leaves "clip.mov" for the
// groups after it. Returns the failure that kept it from going on.
std::optional<VideoFailure> checkGIFExports(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
