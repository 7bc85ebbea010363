#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// Drives one editor model the way the editor window's controls do (opening,
// the trim handles and arrow keys, Start Here and End Here, crop presets and
// a drawn crop, the estimate, Export, Copy and Cancel) and checks what it
// publishes, what lands on disk and on a clipboard of its own. Runs on the
// self-test's worker thread with "clip.mov" in the working folder; the model
// is touched only on the main thread. Fails as a whole only when a file of
// its own cannot be written or the exported MP4 cannot be read.
std::optional<VideoFailure> checkWindow(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
