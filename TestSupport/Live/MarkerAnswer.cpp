#include "MarkerAnswer.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdlib>
#include <cstring>

namespace TestSupport {

MarkerAnswer::MarkerAnswer()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    m_connection = x11 ? x11->connection() : nullptr;
    if (!m_connection)
        return;
    const char name[] = "_KESP_TEST_MARKER";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    m_atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    qGuiApp->installNativeEventFilter(this);
}

MarkerAnswer::~MarkerAnswer()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool MarkerAnswer::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t" || m_atom == XCB_ATOM_NONE)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* marker = static_cast<const xcb_client_message_event_t*>(message);
    if (marker->type != m_atom)
        return false;
    const uint32_t number = marker->data.data32[0];
    // Queued: the mouse events read in the same batch reach the widgets
    // first (a drag starts, an XdndPosition goes out), then the answer.
    xcb_connection_t* connection = m_connection;
    QMetaObject::invokeMethod(
        qGuiApp,
        [connection, number] {
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            QTextStream(stdout) << "handled " << number << Qt::endl;
        },
        Qt::QueuedConnection);
    return true;
}

} // namespace TestSupport
