#pragma once

#include "Loopra/Video/VideoFailure.h"

#include <QString>

#include <optional>

namespace Loopra::SelfTest {

class CheckRecorder;

// GIF and MP4 exports of "clip.mov" cancelled shortly after they start end as
// cancelled and leave no file.
// Returns the failure that kept it from going on.
std::optional<VideoFailure> checkCancelling(CheckRecorder& checks, const QString& folder);

} // namespace Loopra::SelfTest
