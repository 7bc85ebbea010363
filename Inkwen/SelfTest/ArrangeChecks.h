#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Commands on the selected mark: the four arrange moves, nudges, duplicate,
// delete, their undo and redo, and selecting what is not there.
void arrangeChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
