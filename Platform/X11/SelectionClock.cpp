#include "Platform/X11/SelectionClock.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <poll.h>

#include <cerrno>
#include <cstdlib>

namespace Platform::X11 {
namespace {

xcb_window_t hiddenWindow(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

bool isBeat(const xcb_generic_event_t* event, xcb_window_t window, xcb_atom_t atom)
{
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    return change->window == window && change->atom == atom;
}

} // namespace

std::unique_ptr<SelectionClock> SelectionClock::start()
{
    xcb_connection_t* connection = qtConnection();
    const xcb_window_t root = qtRootWindow();
    if (!connection || root == XCB_WINDOW_NONE)
        return nullptr;
    std::unique_ptr<SelectionClock> clock(new SelectionClock(connection, root));
    QCoreApplication::instance()->installNativeEventFilter(clock.get());
    return clock;
}

SelectionClock::SelectionClock(xcb_connection_t* qt, xcb_window_t root)
    : m_qt(qt)
{
    m_beat = internAtom(m_qt, "_KESP_SELECTION_CLOCK");
    m_beacon = hiddenWindow(m_qt, root);
    xcb_flush(m_qt);
    m_own = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_own))
        return;
    m_ownWindow = hiddenWindow(m_own, xcb_setup_roots_iterator(xcb_get_setup(m_own)).data->root);
    m_ownBeat = internAtom(m_own, "_KESP_SELECTION_CLOCK");
}

SelectionClock::~SelectionClock()
{
    // Qt's connection may be gone already at the program's end; the window
    // goes with it.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(m_qt, m_beacon);
        xcb_flush(m_qt);
    }
    xcb_disconnect(m_own);
}

bool SelectionClock::catchUp()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return false;
    QMutexLocker locker(&m_lock);
    // Each change of the property comes back as one event, in the order asked.
    const quint64 beat = ++m_sent;
    xcb_change_property(m_qt, XCB_PROP_MODE_APPEND, m_beacon, m_beat, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(m_qt);
    const QDeadlineTimer deadline(30000);
    while (m_seen < beat) {
        if (!m_read.wait(&m_lock, deadline))
            return false;
    }
    return true;
}

bool SelectionClock::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if (isBeat(event, m_beacon, m_beat)) {
        // Qt takes the event's time as soon as the filters have seen it,
        // before anything posted to the main thread runs.
        const QMutexLocker locker(&m_lock);
        ++m_seen;
        m_read.wakeAll();
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
        auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        if (request->time != XCB_CURRENT_TIME) {
            const std::optional<xcb_timestamp_t> now = serverTime();
            if (now && int32_t(request->time - *now) > 0)
                request->time = XCB_CURRENT_TIME;
        }
    }
    return false;
}

std::optional<xcb_timestamp_t> SelectionClock::serverTime()
{
    if (m_ownWindow == XCB_WINDOW_NONE || xcb_connection_has_error(m_own))
        return std::nullopt;
    // A change of a property of our own window comes back with the server's
    // time of the change.
    xcb_change_property(m_own, XCB_PROP_MODE_APPEND, m_ownWindow, m_ownBeat, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(m_own);
    const QDeadlineTimer deadline(1000);
    pollfd readable{xcb_get_file_descriptor(m_own), POLLIN, 0};
    while (!xcb_connection_has_error(m_own)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_own)) {
            std::optional<xcb_timestamp_t> time;
            if (isBeat(event, m_ownWindow, m_ownBeat))
                time = reinterpret_cast<const xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            if (time)
                return time;
        }
        if (deadline.hasExpired())
            break;
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready == 0 || (ready < 0 && errno != EINTR))
            break;
    }
    return std::nullopt;
}

} // namespace Platform::X11
