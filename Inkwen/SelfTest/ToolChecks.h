#pragma once

namespace Inkwen::SelfTest {

class CheckRecorder;

// What the host relies on about the tool (its description, symbols, tools,
// colours and settings) and the controller's life cycle with stand-ins for
// the global shortcut, so the user's own shortcut is never claimed.
void toolChecks(CheckRecorder& recorder);

} // namespace Inkwen::SelfTest
