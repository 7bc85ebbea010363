#include "Platform/X11/DragSourceWindow.h"

#include "Platform/X11/XcbAtoms.h"

#include <QList>

#include <cstdlib>

namespace Platform::X11 {
namespace {

// Whether the window carries a proposed name. A window gone meanwhile
// carries none (its error is taken here, not left to the event loop).
bool proposes(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t directSave)
{
    xcb_generic_error_t* error = nullptr;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, directSave, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &error);
    const bool named = reply && reply->format == 8 && reply->bytes_after > 0;
    std::free(reply);
    std::free(error);
    return named;
}

// A window manager's frame holds the program's window, which may hold its
// own: a few levels and windows are all a drag's window lies under.
constexpr int kDepth = 3;
constexpr qsizetype kMostWindows = 64;

} // namespace

xcb_window_t DragSourceWindow::find(xcb_connection_t* connection, xcb_window_t owner, xcb_window_t startedIn)
{
    if (!connection || owner == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    const xcb_atom_t directSave = internAtom(connection, "XdndDirectSave0");
    if (proposes(connection, owner, directSave))
        return owner;
    if (startedIn == XCB_WINDOW_NONE)
        return XCB_WINDOW_NONE;
    // The server hands each client its ids from one range: the bits above
    // the mask name the client.
    const uint32_t mask = xcb_get_setup(connection)->resource_id_mask;
    const auto sameProgram = [&](xcb_window_t window) { return (window & ~mask) == (owner & ~mask); };
    QList<xcb_window_t> level{startedIn};
    qsizetype seen = 1;
    for (int depth = 0; depth <= kDepth && !level.isEmpty(); ++depth) {
        QList<xcb_window_t> below;
        for (const xcb_window_t window : std::as_const(level)) {
            if (sameProgram(window) && proposes(connection, window, directSave))
                return window;
            if (depth == kDepth || seen >= kMostWindows)
                continue;
            xcb_generic_error_t* error = nullptr;
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), &error);
            std::free(error);
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && seen < kMostWindows; ++i, ++seen)
                below.append(children[i]);
            std::free(tree);
        }
        level = below;
    }
    return XCB_WINDOW_NONE;
}

} // namespace Platform::X11
