#include "Platform/X11/Compositing.h"

#include "Platform/X11/XcbAtoms.h"

#include <QByteArray>

#include <cstdlib>

namespace Platform::X11 {

bool Compositing::active()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return true;
    // Qt draws on the first screen of its connection.
    const xcb_atom_t selection = internAtom(connection, QByteArrayLiteral("_NET_WM_CM_S0"));
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

} // namespace Platform::X11
