#pragma once

#include <QString>
#include <optional>

namespace Platform::X11 {

// The frontmost application as the window manager says (EWMH
// _NET_ACTIVE_WINDOW): its WM_CLASS class as the identifier and its name.
struct ActiveWindow {
    struct App {
        QString identifier;  // the WM_CLASS class ("firefox", "org.gnome.Nautilus")
        QString name;        // the WM_CLASS instance, else the class
    };
    // None without X11, without a window manager that says, or for the root.
    static std::optional<App> current();
};

} // namespace Platform::X11
