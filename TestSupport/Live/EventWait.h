#pragma once

// Waiting in a live test: the event loop keeps running, so the program's
// windows, timers and X events go on while the test waits for them.
#include <functional>

class QWidget;

namespace TestSupport {

// Runs the event loop until the condition holds or ms have passed; whether it holds.
bool waitFor(const std::function<bool()>& condition, int ms = 30000);

// Runs the event loop for ms.
void pump(int ms);

// Waits until the window is mapped and shown on the screen.
bool waitForExposed(const QWidget* window, int ms = 30000);

} // namespace TestSupport
