#pragma once

class QWindow;

namespace Platform::X11 {

// Window-manager states a panel asks for before it is first mapped: on every
// desktop, out of the task bar and the pager, above the others. False when
// the window is not on an X11 display (the states are then simply not set).
struct WindowStates {
    static bool keepAsPanel(QWindow* window);
};

} // namespace Platform::X11
