#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The remembered styles, tool and format: defaults, round trips through a
// store under three keys, no cropping on open, and damaged values falling
// back part by part.
void settingsChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
