#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The pointer as the canvas drives it: drawing every kind with and without
// Shift, clicks that draw nothing, then selecting, moving and resizing, the
// pointer's shapes and Escape.
void pointerChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
