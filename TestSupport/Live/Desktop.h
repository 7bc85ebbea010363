#pragma once

// The X server's desktop as a live test sees it through a connection of its
// own: whether a window manager runs, and the windows it manages (EWMH).
#include <xcb/xcb.h>

#include <QColor>
#include <QList>
#include <QRect>
#include <QStringList>

#include <functional>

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
    // Whether the X input focus is in the active window, so that keys
    // pressed now go to it.
    bool activeHasFocus();
    // Whether the active window shows a patch of the colour (each channel
    // within a few steps of it) of at least minimumPixels pixels.
    bool activeShows(const QColor& colour, int minimumPixels = 1000);

    // Where the window lies on the screen, and its size, as the X server
    // has it; empty when it cannot say.
    QRect placeOf(xcb_window_t window);
    // The window's frame on the screen as the X server has it: where the
    // window lies, grown by the frame the window manager says it drew round
    // it (_NET_FRAME_EXTENTS); empty while it has said nothing.
    QRect frameOf(xcb_window_t window);
    // The area the window manager leaves free for windows, clear of panels
    // and docks (_NET_WORKAREA of the first desktop); empty when it says none.
    QRect workArea();

    // Waits, without this program's event loop (the windows are another
    // program's), until the condition holds: it is looked at again each time
    // the X server reports a change of the desktop (the root's properties: the
    // active window, the managed windows; the active window's properties, its
    // focus, its showing), and in between the connection is waited on. What
    // the server reports nothing about (a window's pixels: the Damage
    // extension is not at hand) is looked at again at least every 20 ms.
    // Whether it held within ms.
    bool waitFor(const std::function<bool()>& condition, int ms = 30000);

    // A small window of this connection's own, asked to be mapped at once;
    // destroy() ends it.
    xcb_window_t mapProbe();
    // Asks again for the window to be mapped.
    void map(xcb_window_t window);
    // Whether the window manager lists the window among those it manages.
    bool manages(xcb_window_t window);
    void destroy(xcb_window_t window);

private:
    xcb_window_t active();
    xcb_atom_t atom(const char* name);
    // The windows a property names, on the root or on the given window.
    QList<xcb_window_t> windows(const char* property, xcb_window_t on = XCB_WINDOW_NONE);
    QList<quint32> cardinals(const char* property, xcb_window_t on);
    QString title(xcb_window_t window);

    // Asks the server for the changes of the active window that waitFor looks at.
    void watchActive();

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_watched = XCB_WINDOW_NONE;
};

} // namespace TestSupport
