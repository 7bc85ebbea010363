#pragma once

#include <functional>

namespace CatchApp {

// The "Open at login" switch's two-way link to the login item: read on every
// read and written on every change, so a refused change shows the real state.
struct LoginBinding {
    std::function<bool()> get;
    std::function<void(bool)> set;

    // The XDG autostart entry of this program.
    static LoginBinding system();
    // Reads ticked and ignores writes: for pictures, which must not ask the system.
    static LoginBinding alwaysOn();
};

} // namespace CatchApp
