#include "Platform/X11/X11DropAnswer.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QWidget>

namespace Platform::X11 {

X11DropAnswer::X11DropAnswer() : m_connection(qtConnection())
{
    if (!m_connection)
        return;
    m_enter = internAtom(m_connection, "XdndEnter");
    m_leave = internAtom(m_connection, "XdndLeave");
    m_drop = internAtom(m_connection, "XdndDrop");
    m_status = internAtom(m_connection, "XdndStatus");
    m_copy = internAtom(m_connection, "XdndActionCopy");
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11DropAnswer::~X11DropAnswer()
{
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11DropAnswer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (m->format != 32)
        return false;
    // Only other programs' drags come through the server: Qt hands a drag
    // of this program's own to its windows directly.
    if (m->type == m_enter)
        m_sources.insert(m->window, m->data.data32[0]);
    else if (m->type == m_leave || m->type == m_drop)
        m_sources.remove(m->window);
    return false;
}

void X11DropAnswer::tell(const QWidget& window, bool takes)
{
    if (!m_connection)
        return;
    const QWidget* top = window.window();
    if (!top || !top->internalWinId())
        return;
    const auto target = xcb_window_t(top->internalWinId());
    const auto source = m_sources.constFind(target);
    if (source == m_sources.constEnd())
        return;
    xcb_client_message_event_t status{};
    status.response_type = XCB_CLIENT_MESSAGE;
    status.format = 32;
    status.window = *source;
    status.type = m_status;
    status.data.data32[0] = target;
    // No rectangle to keep quiet in: the program asks again on every move, as for Qt's own answers.
    status.data.data32[1] = takes ? 1 : 0;
    status.data.data32[4] = takes ? m_copy : xcb_atom_t(XCB_ATOM_NONE);
    xcb_send_event(m_connection, 0, *source, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&status));
    xcb_flush(m_connection);
}

} // namespace Platform::X11
