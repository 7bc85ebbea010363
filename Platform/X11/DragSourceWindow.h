#pragma once

#include <xcb/xcb.h>

namespace Platform::X11 {

// The window a drag's source speaks XDND from: the one that proposes the name
// of a file it promises ("XdndDirectSave0") and reads where to save it. Most
// programs drag from the window that owns the drag's selection; Chromium owns
// the selection through a hidden window of its own, apart from the browser
// window its drag starts in. So it is the owner when the owner proposes a
// name, else a window of the same program (the same X client) inside the
// top-level window the drag started in that does; none when no window there
// proposes one.
struct DragSourceWindow {
    static xcb_window_t find(xcb_connection_t* connection, xcb_window_t owner, xcb_window_t startedIn);
};

} // namespace Platform::X11
