#include "TestSupport/Live/AsksRead.h"

#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>

namespace TestSupport {

AsksRead::AsksRead()
{
    m_clipboard = Platform::X11::internAtom(Platform::X11::qtConnection(), "CLIPBOARD");
    m_text = Platform::X11::internAtom(Platform::X11::qtConnection(), "UTF8_STRING");
    m_beat.setInterval(0);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { ++m_turn; });
    m_beat.start();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

AsksRead::~AsksRead() { QCoreApplication::instance()->removeNativeEventFilter(this); }

bool AsksRead::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
        return false;
    const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
    if (request->selection == m_clipboard && request->target == m_text) {
        ++m_count;
        m_lastRead = m_turn;
    }
    return false;
}

} // namespace TestSupport
