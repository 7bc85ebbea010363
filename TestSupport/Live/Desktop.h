#pragma once

// The X server's desktop as a live test sees it through a connection of its
// own: whether a window manager runs, and the windows it manages (EWMH).
#include <xcb/xcb.h>

#include <QList>
#include <QStringList>

namespace TestSupport {

class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Whether the display could be reached.
    bool isUsable() const;
    // Whether a window manager has said it runs (its supporting-window check).
    bool windowManagerRuns();
    // The title of the window the window manager calls active; empty when none.
    QString activeTitle();
    // The process that owns the active window; 0 when unknown.
    qint64 activeProcess();
    // The titles of every window the window manager manages.
    QStringList titles();

private:
    xcb_atom_t atom(const char* name);
    QList<xcb_window_t> windows(const char* property);
    QString title(xcb_window_t window);

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

} // namespace TestSupport
