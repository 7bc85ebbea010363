#include "Platform/X11/SelectionClock.h"

#include "Platform/Time/Clock.h"
#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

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
    if (event->response_type != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    return change->window == window && change->atom == atom;
}

// How Qt's connection numbers the extensions' events, known to xcb from
// Qt's own questions at its start.
ServerTimeBound::Extensions extensions(xcb_connection_t* connection)
{
    ServerTimeBound::Extensions numbered{};
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(connection, &xcb_input_id);
    if (input && input->present)
        numbered.inputOpcode = input->major_opcode;
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (fixes && fixes->present)
        numbered.fixesFirstEvent = fixes->first_event;
    return numbered;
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
    , m_bound(Clock::system(), extensions(qt))
{
    m_beat = internAtom(m_qt, "_KESP_SELECTION_CLOCK");
    m_beacon = hiddenWindow(m_qt, root);
    // The bound's first stamp, in case nothing else of the server's comes
    // before the first request.
    beat();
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
}

quint64 SelectionClock::beat()
{
    quint64 number = 0;
    {
        const QMutexLocker locker(&m_lock);
        number = ++m_sent;
    }
    // Each change of the property comes back as one event, in the order
    // sent. Beats sent out of the order of their numbers still count right:
    // any beat that comes back was sent after every number up to its count
    // was handed out.
    xcb_change_property(m_qt, XCB_PROP_MODE_APPEND, m_beacon, m_beat, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(m_qt);
    return number;
}

bool SelectionClock::catchUp()
{
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        return false;
    const quint64 number = beat();
    const QDeadlineTimer deadline(30000);
    QMutexLocker locker(&m_lock);
    while (m_seen < number) {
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
    m_bound.read(*event);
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
        // Never asks the server: a request the bound does not vouch for is
        // served as well at CurrentTime. Nor does it send a beat to freshen
        // the bound: Qt would take the server's time of that moment from it,
        // and a take of ours could then beat another program's take of the
        // same millisecond that Qt has not read of yet.
        if (request->time != XCB_CURRENT_TIME && !m_bound.reached(request->time))
            request->time = XCB_CURRENT_TIME;
    }
    return false;
}

} // namespace Platform::X11
