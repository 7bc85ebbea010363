#pragma once

#include <QtGlobal>

#include <optional>

#include <xcb/xcb.h>

namespace Platform::X11 {

// The process that made an X window, as the X server knows it: X-Resource's
// client ids give the process at the other end of the connection that made
// the window (the server asks the kernel for its peer), where _NET_WM_PID is
// only what a client says of itself. None when the server cannot say (no
// X-Resource 1.2, a client across the network, a window of the server's
// own), or when the process is not this user's, or is this program.
struct WindowProcess {
    static std::optional<qint64> of(xcb_connection_t* connection, xcb_window_t window);
};

} // namespace Platform::X11
