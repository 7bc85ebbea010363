#pragma once

#include "Platform/X11/ServerTimeBound.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include <xcb/xcb.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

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
//  - afterCatchingUp() runs its work once Qt has read an event the server
//    sent at its present time, so a program that took the clipboard a moment
//    before, while Qt had not yet read of it, does not leave Qt's time behind
//    that take.
// Everything here is on the main thread, and nothing here waits for the
// server: while another program holds it grabbed the main thread goes on.
class SelectionClock : public QAbstractNativeEventFilter {
public:
    // None when Qt does not run on X11. Asks the server nothing that needs
    // an answer.
    static std::unique_ptr<SelectionClock> start();
    ~SelectionClock() override;
    SelectionClock(const SelectionClock&) = delete;
    SelectionClock& operator=(const SelectionClock&) = delete;

    // Runs `work` on a later turn of the event loop than the one Qt reads an
    // event in that the server sent after this call, so what it does runs
    // with Qt's time at least that late. Each in the order asked. While
    // another program holds the server grabbed, the event comes only once the
    // grab is let go; meanwhile nothing waits. Dropped when the clock goes.
    void afterCatchingUp(std::function<void()> work);

    // Whether the clock still serves the application it was started for: one
    // that has gone took Qt's connection with it.
    bool serves(const QCoreApplication* app) const { return app && m_app == app; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    SelectionClock(xcb_connection_t* qt, xcb_window_t root);
    // Asks the server for a beat: a change of the beacon's property, which
    // comes back to Qt as an event of the server's time. Its number.
    quint64 beat();

    QPointer<QCoreApplication> m_app;
    xcb_connection_t* m_qt;
    // A hidden window of Qt's connection.
    xcb_window_t m_beacon = XCB_WINDOW_NONE;
    // Made once the first beat is read: by then the server has told how it
    // numbers the extensions' events, asked for at the start.
    std::optional<ServerTimeBound> m_bound;

    quint64 m_sent = 0;  // beats asked for
    quint64 m_seen = 0;  // beats Qt has read
    // The work waiting for its beat, in the order asked.
    std::deque<std::pair<quint64, std::function<void()>>> m_waiting;
    // Receives the work once its beat is read; what was posted goes with it.
    QObject m_turns;
};

} // namespace Platform::X11
