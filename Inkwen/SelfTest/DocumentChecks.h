#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// The editing history of a document without any editor or window: adding,
// finding, moving, restyling, reordering, copies and deletes with their undo
// and redo, drags as single steps, runs of nudges, revisions and the limit.
void documentChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
