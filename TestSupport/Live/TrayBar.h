#pragma once

// A panel bar of the test's own along the top or bottom edge of the screen,
// holding the system tray as a desktop's panel does: it owns the tray
// selection, so programs make tray icons; it is a dock window whose strut
// the window manager keeps free of other windows (the screen's available
// area leaves it out); and it takes in the icons that ask to be docked
// (XEMBED), at its left or its right end.
#include <xcb/xcb.h>

#include <QList>
#include <QRect>

namespace TestSupport {

class TrayBar {
public:
    static constexpr int thickness = 28;
    static constexpr int iconSide = 22;
    // Points between the bar's end and its icon.
    static constexpr int inset = 12;

    TrayBar();
    ~TrayBar();
    TrayBar(const TrayBar&) = delete;
    TrayBar& operator=(const TrayBar&) = delete;

    // Whether the bar holds the tray selection.
    bool owns() const { return m_owns; }
    // Puts the bar along the top or bottom edge of the screen, its icons at
    // its left or right end, and reserves its strip.
    void place(bool top, bool right);
    // Where the bar lies on the screen.
    QRect strip() const { return m_strip; }
    // Docks the icons that have asked to be since it last looked; how many
    // icons the bar holds.
    int takeIcons();

private:
    xcb_atom_t atom(const char* name) const;
    void putIcons();

    xcb_connection_t* m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_bar = XCB_WINDOW_NONE;
    QRect m_screen;
    QRect m_strip;
    bool m_right = true;
    bool m_owns = false;
    QList<xcb_window_t> m_icons;
};

} // namespace TestSupport
