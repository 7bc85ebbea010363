#pragma once

class QPalette;

namespace CatchApp {

// The application's look for plain Qt widgets (menus, dialogs, scroll bars):
// the Fusion style with a dark or light palette after the current theme's
// scheme, set at launch and again whenever the theme changes.
struct AppAppearance {
    static void apply();
    // Applies now and on every theme change for the rest of the process.
    static void follow();
    static QPalette palette(bool dark);
};

} // namespace CatchApp
