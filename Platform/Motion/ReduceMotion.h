#pragma once

namespace Platform {

// Whether the user asked the desktop for less motion. Read when a moving
// thing is made; tests and pictures pass their own answer.
struct ReduceMotion {
    // KESP_REDUCE_MOTION=1 or 0 decides; otherwise the GTK setting
    // gtk-enable-animations=false or KDE's AnimationDurationFactor of 0 in
    // the user's configuration folder, or GNOME's enable-animations turned
    // off (when GNOME's settings are installed).
    static bool system();
};

} // namespace Platform
