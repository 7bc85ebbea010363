#pragma once

#include <QString>

namespace Platform {

// "Open at login": an XDG autostart entry (~/.config/autostart/kesp.desktop)
// that starts the program quietly when the user logs in.
struct Autostart {
    static QString entryPath();
    static bool isEnabled();
    // False when the entry could not be written or removed.
    static bool setEnabled(bool on, const QString& executable);
};

} // namespace Platform
