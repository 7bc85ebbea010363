#pragma once

#include "Platform/Pasteboard/DropAnswer.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <xcb/xcb.h>

namespace Platform::X11 {

// Tells another program's XDND drag over one of our windows whether a drop
// would be taken, between the answers Qt gives to its XdndPosition messages:
// an XdndStatus of the window's own, which the program takes as the latest
// answer (GTK, Qt and the others keep only the last one they heard). It
// learns which program's drag is over which window from the XdndEnter,
// XdndLeave and XdndDrop messages those windows get, on Qt's connection,
// and sends on that connection too, so its word and Qt's reach the program
// in the order they were given. Main thread only.
class X11DropAnswer : public DropAnswer, public QAbstractNativeEventFilter {
public:
    X11DropAnswer();
    ~X11DropAnswer() override;

    void tell(const QWidget& window, bool takes) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_atom_t m_enter = XCB_ATOM_NONE;
    xcb_atom_t m_leave = XCB_ATOM_NONE;
    xcb_atom_t m_drop = XCB_ATOM_NONE;
    xcb_atom_t m_status = XCB_ATOM_NONE;
    xcb_atom_t m_copy = XCB_ATOM_NONE;
    // The source window of the drag over each of our windows.
    QHash<xcb_window_t, xcb_window_t> m_sources;
};

} // namespace Platform::X11
