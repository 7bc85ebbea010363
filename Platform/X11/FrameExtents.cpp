#include "Platform/X11/FrameExtents.h"

#include "Platform/X11/XcbAtoms.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>

#include <poll.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace Platform::X11 {
namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, Free>;

QList<quint32> cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 1024), nullptr));
    QList<quint32> values;
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply.get()));
    for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
        values.append(data[i]);
    return values;
}

// A window manager runs (its check window names itself) and says it answers
// the question. A manager that has gone can leave its list behind.
bool answersRequests(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_atom_t check = internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QList<quint32> named = cardinals(connection, root, check, XCB_ATOM_WINDOW);
    if (named.isEmpty() || cardinals(connection, named.first(), check, XCB_ATOM_WINDOW) != named)
        return false;
    return cardinals(connection, root, internAtom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM)
        .contains(internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
}

std::optional<QMargins> ask(xcb_connection_t* connection, xcb_window_t root, int ms)
{
    const xcb_atom_t extents = internAtom(connection, "_NET_FRAME_EXTENTS");
    // A stand-in of the kind every tool window is: an ordinary top-level
    // window, never mapped.
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    const xcb_atom_t normal = internAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, internAtom(connection, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &normal);
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(connection);

    // The window manager answers by setting the property on the stand-in.
    std::optional<QMargins> frame;
    const QDeadlineTimer deadline(ms);
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!frame && !xcb_connection_has_error(connection)) {
        bool told = false;
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            told = told || ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->window == window &&
                            change->atom == extents && change->state == XCB_PROPERTY_NEW_VALUE);
        }
        if (told) {
            // Left, right, top and bottom.
            const QList<quint32> widths = cardinals(connection, window, extents, XCB_ATOM_CARDINAL);
            if (widths.size() == 4)
                frame = QMargins(int(widths[0]), int(widths[2]), int(widths[1]), int(widths[3]));
            break;
        }
        if (deadline.hasExpired())
            break;
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return frame;
}

std::optional<QMargins> askWindowManager(int ms)
{
    if (!qtConnection())
        return std::nullopt;
    // A connection of our own: Qt's reads its events on a thread of its own,
    // and this one is waited on for the window manager's answer alone.
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    std::optional<QMargins> frame;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen && roots.rem; ++i)
            xcb_screen_next(&roots);
        if (roots.rem && answersRequests(connection, roots.data->root))
            frame = ask(connection, roots.data->root, ms);
    }
    xcb_disconnect(connection);
    return frame;
}

} // namespace

std::optional<QMargins> FrameExtents::ofNewWindow()
{
    // A connection and a stand-in window of its own, and a wait for the
    // answer: once is enough. A manager answers within a millisecond on an
    // idle desktop and took over 100 ms on a busy one (Xvfb and openbox
    // beside eight busy processors); the bound only ends the wait on one
    // that lists the question and never answers it.
    static const std::optional<QMargins> frame = askWindowManager(5000);
    return frame;
}

} // namespace Platform::X11
