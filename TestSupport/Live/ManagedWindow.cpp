#include "ManagedWindow.h"

#include "Platform/X11/XcbAtoms.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

namespace TestSupport {

xcb_window_t managedWindowNamed(const QByteArray& part)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_window_t root = Platform::X11::qtRootWindow();
    const xcb_atom_t clients = Platform::X11::internAtom(connection, "_NET_CLIENT_LIST");
    const xcb_atom_t wmName = Platform::X11::internAtom(connection, "_NET_WM_NAME");
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, clients, XCB_ATOM_WINDOW, 0, 256), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (list) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        for (int i = 0; i < xcb_get_property_value_length(list) / 4 && found == XCB_WINDOW_NONE; ++i) {
            xcb_get_property_reply_t* name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, windows[i], wmName, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (name && QByteArray(static_cast<const char*>(xcb_get_property_value(name)),
                                   xcb_get_property_value_length(name))
                            .contains(part))
                found = windows[i];
            std::free(name);
        }
    }
    std::free(list);
    return found;
}

bool showsInk(const QRect& area)
{
    const QImage seen =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    bool dark = false;
    bool light = false;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const int gray = qGray(seen.pixel(x, y));
            dark = dark || gray < 96;
            light = light || gray > 200;
        }
    }
    return dark && light;
}

} // namespace TestSupport
