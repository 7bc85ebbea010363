#pragma once

#include <QString>
#include <functional>

namespace Platform {

// A watch on the mouse: the left button going down and up, the pointer moving
// with it held, and plain moves. The catcher keeps two: a global one for what
// happens over every program, and a local one for the program's own windows.
// Events come on the main thread.
class MouseMonitor {
public:
    enum class Event { leftDown, leftUp, leftDragged, moved };
    using Handler = std::function<void(Event)>;

    virtual ~MouseMonitor() = default;

    // Starts calling the handler; false when the desktop refuses the watch
    // (unavailableReason() then says why). Installing twice replaces the handler.
    virtual bool install(Handler handler) = 0;
    // Stops calling it; removing a monitor that is not installed does nothing.
    virtual void remove() = 0;
    virtual bool isInstalled() const = 0;
    // Why this desktop cannot be watched; empty when it can.
    virtual QString unavailableReason() const { return {}; }
};

} // namespace Platform
