#pragma once

#include <QString>
#include <optional>

namespace Platform {

// GNOME's own switch for animations: enable-animations of the
// org.gnome.desktop.interface settings, read through GSettings.
struct GnomeAnimations {
    // The user's setting, or none when GNOME's settings schema is not installed.
    static std::optional<bool> enabled();
    // The same from the compiled schemas of one folder and a key file of
    // settings rooted at "/" (the key-file back end of GSettings).
    static std::optional<bool> enabled(const QString& schemaFolder, const QString& keyFile);
};

} // namespace Platform
