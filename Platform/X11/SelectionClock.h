#pragma once

#include "Platform/X11/ServerTimeBound.h"

#include <QAbstractNativeEventFilter>
#include <QMutex>
#include <QWaitCondition>

#include <xcb/xcb.h>

#include <memory>

namespace Platform::X11 {

// Qt takes a selection (the clipboard) at its own idea of the X server's
// time: the latest time it has read in an event, which it never moves back.
// The server ignores a take at a time before the selection last changed
// hands or after its own present time, and Qt only warns. This keeps Qt's
// time one the server accepts:
//  - a program asking for one of our selections (a paste, a drop) puts a
//    time of its own choosing in its request, and Qt takes it for its own;
//    one the server's clock has not surely reached (ServerTimeBound: known
//    from the events Qt reads, never by asking the server, so a program that
//    holds the server grabbed while it asks holds nothing here) reaches Qt
//    as CurrentTime, which Qt serves as well and does not take;
//  - catchUp() has Qt read an event the server sent at its present time, so
//    a program that took the clipboard a moment before, while Qt had not yet
//    read of it, does not leave Qt's time behind that take.
class SelectionClock : public QAbstractNativeEventFilter {
public:
    // On the main thread; none when Qt does not run on X11.
    static std::unique_ptr<SelectionClock> start();
    ~SelectionClock() override;
    SelectionClock(const SelectionClock&) = delete;
    SelectionClock& operator=(const SelectionClock&) = delete;

    // On a thread other than the main one, while the main thread runs its
    // event loop: returns once Qt has read an event the server sent after
    // the call began, so what the caller then has the main thread do runs
    // with Qt's time at least that late. False when Qt did not read it
    // within 30 s (a main thread that never returns to its loop).
    bool catchUp();

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    SelectionClock(xcb_connection_t* qt, xcb_window_t root);
    // Asks the server for a beat: a change of the beacon's property, which
    // comes back to Qt as an event of the server's time. Its number.
    quint64 beat();

    xcb_connection_t* m_qt;
    // A hidden window of Qt's connection.
    xcb_window_t m_beacon = XCB_WINDOW_NONE;
    xcb_atom_t m_beat = XCB_ATOM_NONE;
    // Read on the main thread alone.
    ServerTimeBound m_bound;

    QMutex m_lock;
    QWaitCondition m_read;
    quint64 m_sent = 0;  // beats asked for
    quint64 m_seen = 0;  // beats Qt has read
};

} // namespace Platform::X11
