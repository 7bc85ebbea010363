#pragma once

namespace Inkwen {

// The answer to the unsaved-marks question.
enum class UnsavedChoice { save, discard, cancel };

} // namespace Inkwen
