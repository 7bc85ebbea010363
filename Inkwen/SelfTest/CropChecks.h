#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Choosing, adjusting and applying a crop, what becomes of every kind of
// mark, undo and redo, the export of a cropped picture and a document's own
// crop.
void cropChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
