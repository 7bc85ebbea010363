#pragma once

#include "Platform/HotKeys/HotKeyBackend.h"

#include <QAbstractNativeEventFilter>
#include <QHash>

#include <xcb/xcb.h>

struct _XCBKeySymbols;

namespace Platform::X11 {

// Global shortcuts on X11: XGrabKey on the root window for the combination
// and for each of its NumLock and CapsLock variants, so the shortcut works
// whatever those locks are. A grab another client holds is refused by the
// server (BadAccess), which is checked before the grab counts.
class X11HotKeyBackend : public HotKeyBackend, public QAbstractNativeEventFilter {
public:
    X11HotKeyBackend();
    ~X11HotKeyBackend() override;

    bool grab(quint32 id, qint64 keyCode, quint32 modifiers) override;
    void ungrab(quint32 id) override;
    QString unavailableReason() const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // The X keysym for one of the program's key codes (34 is the I key), or 0.
    static quint32 keysymFor(qint64 keyCode);
    // The X modifier mask for the program's modifiers (command → Super, option → Alt).
    static quint16 xModifiersFor(quint32 modifiers);

private:
    struct Grab {
        xcb_keycode_t keycode;
        quint16 modifiers;
    };
    void ungrabAll(const Grab& grab, int variants);

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    _XCBKeySymbols* m_symbols = nullptr;
    QHash<quint32, Grab> m_grabs;
};

} // namespace Platform::X11
