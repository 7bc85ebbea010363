/*
 * Serves the drag's data from a table of bytes, keyed by atom, that is filled once at
 * construction. Each native event then passes a chain of checks: one that fails leaves the event
 * to Qt, while a request that passes them all gets its bytes written on the requestor's window and
 * a notice sent. The filter stays installed for as long as the returned object lives.
 */
#include "Platform/X11/DragSelectionAnswer.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QStringList>

namespace Platform::X11 {

std::unique_ptr<DragSelectionAnswer> DragSelectionAnswer::start(const QMimeData& data)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection)
        return nullptr;
    std::unique_ptr<DragSelectionAnswer> answer(new DragSelectionAnswer(connection, data));
    QCoreApplication::instance()->installNativeEventFilter(answer.get());
    return answer;
}

DragSelectionAnswer::DragSelectionAnswer(xcb_connection_t* connection, const QMimeData& data)
    : m_connection(connection)
{
    m_selection = internAtom(connection, "XdndSelection");
    // What a request carries besides the bytes: its header and the property's type, name and format.
    m_largest = qsizetype(xcb_get_maximum_request_length(connection)) * 4 - 64;
    const QStringList formats = data.formats();
    // Every format is read now, so later requests are served without going back to the mime data.
    for (const QString& format : formats)
        m_answers.insert(internAtom(connection, format.toUtf8()), data.data(format));
    if (data.hasText()) {
        // The words as the X programs that take plain text ask for them.
        const QByteArray words = data.text().toUtf8();
        // Inserted after the loop, so these words replace bytes the drag listed under the same
        // name.
        m_answers.insert(internAtom(connection, "UTF8_STRING"), words);
        m_answers.insert(internAtom(connection, "text/plain;charset=utf-8"), words);
    }
}

DragSelectionAnswer::~DragSelectionAnswer()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DragSelectionAnswer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client, so it is masked off.
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (request->selection != m_selection)
        return false;
    const auto found = m_answers.constFind(request->target);
    // With a server maximum of 65535 units the limit is 65535 * 4 - 64 = 262076 bytes; xcb shuts
    // down the connection over a request that is too long.
    if (found == m_answers.constEnd() || found->size() > m_largest)
        return false;
    // A requestor of before ICCCM names no property: the target is its name.
    const xcb_atom_t property = request->property != XCB_ATOM_NONE ? request->property : request->target;
    // Written before the notice goes out, because the requestor reads the property once notified.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request->requestor, property, request->target, 8,
                        uint32_t(found->size()), found->constData());
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request->time;
    notify.requestor = request->requestor;
    notify.selection = request->selection;
    notify.target = request->target;
    notify.property = property;
    // With an empty event mask the server delivers this to the client that created the window.
    xcb_send_event(m_connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&notify));
    // Without the flush the answer could sit in xcb's buffer while the requestor waits.
    xcb_flush(m_connection);
    return true;
}

} // namespace Platform::X11
