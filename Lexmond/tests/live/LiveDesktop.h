#pragma once

// Small helpers of the grabber's live tests: waiting on the event loop and
// making sure a window manager runs on the test's X server.
#include "Platform/X11/XcbAtoms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>

namespace LiveDesktop {

template <typename Condition>
bool waitFor(Condition condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

inline void pause(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

inline bool windowManagerRuns()
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    const xcb_atom_t check = Platform::X11::internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, Platform::X11::qtRootWindow(), check, XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool runs = reply && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

// Starts openbox unless a manager already runs; false when none could be had.
inline bool ensureWindowManager(QProcess& windowManager)
{
    if (windowManagerRuns())
        return true;
    windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!windowManager.waitForStarted() || !waitFor(windowManagerRuns))
        return false;
    // The manager says it runs a moment before it takes map requests.
    pause(1000);
    return true;
}

} // namespace LiveDesktop
