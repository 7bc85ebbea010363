#include "Platform/X11/SelectionClock.h"

#include "Platform/Time/Clock.h"
#include "Platform/X11/XcbAtoms.h"

#include <QMetaObject>

#include <xcb/xfixes.h>
#include <xcb/xinput.h>

namespace Platform::X11 {
namespace {

// The beacon's property: one of the atoms the server is born with, so the
// clock's start asks the server nothing (interning a name of our own waits
// for its answer, which another program's grab holds back). The window is
// ours alone and never shown, so what the property is called means nothing
// to anyone.
constexpr xcb_atom_t kBeat = XCB_ATOM_CUT_BUFFER0;

xcb_window_t hiddenWindow(xcb_connection_t* connection, xcb_window_t root)
{
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    return window;
}

bool isBeat(const xcb_generic_event_t* event, xcb_window_t window)
{
    if (event->response_type != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    return change->window == window && change->atom == kBeat;
}

// Asks how Qt's connection numbers the extensions' events, without waiting
// for the answer: Qt may have asked at its start through copies of the
// extensions' own, which xcb keeps apart from ours.
void askForExtensions(xcb_connection_t* connection)
{
    xcb_prefetch_extension_data(connection, &xcb_input_id);
    xcb_prefetch_extension_data(connection, &xcb_xfixes_id);
}

// The answer, once an event the server sent after it has been read: it came before.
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
    : m_app(QCoreApplication::instance())
    , m_qt(qt)
{
    askForExtensions(m_qt);
    m_beacon = hiddenWindow(m_qt, root);
    // The bound's first stamp, in case nothing else of the server's comes
    // before the first request.
    beat();
}

SelectionClock::~SelectionClock()
{
    // Qt's connection goes with its application; the window goes with it.
    if (serves(QCoreApplication::instance())) {
        m_app->removeNativeEventFilter(this);
        xcb_destroy_window(m_qt, m_beacon);
        xcb_flush(m_qt);
    }
}

quint64 SelectionClock::beat()
{
    // Each change of the property comes back as one event, in the order
    // sent. A request that needs no answer: written out, never waited for.
    xcb_change_property(m_qt, XCB_PROP_MODE_APPEND, m_beacon, kBeat, XCB_ATOM_INTEGER, 32, 0, nullptr);
    xcb_flush(m_qt);
    return ++m_sent;
}

void SelectionClock::afterCatchingUp(std::function<void()> work)
{
    m_waiting.emplace_back(beat(), std::move(work));
}

bool SelectionClock::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    if (!m_bound && isBeat(event, m_beacon))
        m_bound.emplace(Clock::system(), extensions(m_qt));
    if (m_bound)
        m_bound->read(*event);
    if (isBeat(event, m_beacon)) {
        // Qt takes the event's time as soon as the filters have seen it,
        // before anything posted to the main thread runs.
        ++m_seen;
        while (!m_waiting.empty() && m_waiting.front().first <= m_seen) {
            QMetaObject::invokeMethod(&m_turns, std::move(m_waiting.front().second), Qt::QueuedConnection);
            m_waiting.pop_front();
        }
        return false;
    }
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
        auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
        // Never asks the server: a request the bound does not vouch for is
        // served as well at CurrentTime. Nor does it send a beat to freshen
        // the bound: Qt would take the server's time of that moment from it,
        // and a take of ours could then beat another program's take of the
        // same millisecond that Qt has not read of yet.
        if (request->time != XCB_CURRENT_TIME && !(m_bound && m_bound->reached(request->time)))
            request->time = XCB_CURRENT_TIME;
    }
    return false;
}

} // namespace Platform::X11
