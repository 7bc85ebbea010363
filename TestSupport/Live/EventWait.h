#pragma once

// Waiting in a live test for a state, never for a time. The event loop keeps
// running while a test waits, so the program's windows, timers and X events go
// on. Every wait has a bound against a hang (generous: 30 s by default) and
// says whether its state came; the test asserts that with a message naming the
// state that never came.
//
// The states a gesture's next step needs, and how to wait for them:
//  - the X server has the pointer's move, press or key: every call of
//    XTestInput returns once the server has handled it (a round trip);
//  - this program (and whatever runs in it under test) has handled every X
//    event that input caused: waitForXEvents();
//  - another program has handled every X event sent to it so far, a drag
//    source has heard the answer to its last XdndPosition:
//    OtherProgram::waitUntilHandled(), OtherProgram::waitUntilAnswered();
//  - a window shows everything asked of it: waitForFrame() (ScreenPicture.h);
//  - a timer of the program under test has run: SteppedScheduler::skip()
//    moves its clock on instead of sleeping.
// A check that "nothing happens" does the thing, then waits for a later event
// sent the same way (waitForXEvents(), OtherProgram::waitUntilHandled()) and
// asserts that nothing else happened before it: ordered by events, not time.
#include <functional>

class QWidget;

namespace TestSupport {

// Runs the event loop until the condition holds or ms have passed; whether it holds.
bool waitFor(const std::function<bool()>& condition, int ms = 30000);

// Runs the event loop for ms. Orders nothing and waits for no state: a test
// that needs either has a wait above for it.
void pump(int ms);

// Waits until the window is mapped and shown on the screen.
bool waitForExposed(const QWidget* window, int ms = 30000);

// Returns once this program has handled every X event the server sent it
// before the call: a property change on a window of this program's own comes
// back behind them. Call on the main thread. False when the marker never came
// within ms.
[[nodiscard]] bool waitForXEvents(int ms = 30000);

} // namespace TestSupport
