#pragma once

#include <xcb/xcb.h>

#include <QByteArray>

namespace Platform::X11 {

// Interns an atom by name on the connection; XCB_ATOM_NONE when it cannot.
xcb_atom_t internAtom(xcb_connection_t* connection, const QByteArray& name);

// Qt's own X connection, or null when Qt does not run on X11 (Wayland, offscreen).
xcb_connection_t* qtConnection();
xcb_window_t qtRootWindow();

} // namespace Platform::X11
