#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Numbered steps: numbering, undo, renumbering after removal, stacking,
// duplicates and a step dragged into place.
void stepChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
