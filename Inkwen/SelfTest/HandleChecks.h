#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// Which handles each kind of mark offers and where, which one the pointer
// finds, and what dragging each one does.
void handleChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
