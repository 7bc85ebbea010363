#include "Platform/X11/ActiveWindow.h"

#include "Platform/X11/XcbAtoms.h"

#include <QList>

#include <cstdlib>
#include <cstring>

namespace Platform::X11 {
namespace {

QByteArray property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom, xcb_atom_t type)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, type, 0, 1024), nullptr);
    if (!reply)
        return {};
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

} // namespace

std::optional<ActiveWindow::App> ActiveWindow::current()
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return std::nullopt;
    const QByteArray active =
        property(connection, qtRootWindow(), internAtom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    if (active.size() < static_cast<qsizetype>(sizeof(xcb_window_t)))
        return std::nullopt;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, active.constData(), sizeof window);
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    // WM_CLASS holds two NUL-terminated texts: instance, then class.
    const QList<QByteArray> parts = property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
    if (parts.size() < 2 || parts.at(1).isEmpty())
        return std::nullopt;
    App app;
    app.identifier = QString::fromUtf8(parts.at(1));
    app.name = parts.at(0).isEmpty() ? app.identifier : QString::fromUtf8(parts.at(0));
    return app;
}

} // namespace Platform::X11
