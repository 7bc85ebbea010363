#include "Platform/X11/WindowStates.h"

#include "Platform/X11/XcbAtoms.h"

#include <QWindow>

#include <xcb/xcb.h>

namespace Platform::X11 {

bool WindowStates::keepAsPanel(QWindow* window)
{
    xcb_connection_t* connection = qtConnection();
    if (!window || !connection)
        return false;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t states[] = {
        internAtom(connection, "_NET_WM_STATE_STICKY"),
        internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
        internAtom(connection, "_NET_WM_STATE_SKIP_PAGER"),
        internAtom(connection, "_NET_WM_STATE_ABOVE"),
    };
    // Set as properties before the first map, the window manager reads them as it manages the window.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, internAtom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(connection);
    return true;
}

} // namespace Platform::X11
