#pragma once

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace CatchApp {

// The menus of the shell's own windows: the application menu (which the
// tools also start their menus with), "Edit" and "Window". Linux has no
// global menu bar, so each window carries its own.
struct MainMenu {
    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    // "About …", "Settings…" (Ctrl+,), "Hide …" (Ctrl+H: minimises the
    // application's windows) and "Quit …" (Ctrl+Q).
    static QMenu* appMenu(const Actions& actions);
    // The application menu, "Edit" (undo, redo, cut, copy, paste, select all,
    // sent to the focused widget) and "Window" ("Close" Ctrl+W, "Minimise" Ctrl+M,
    // then the open windows), for one window.
    static QMenuBar* mainMenu(QWidget* window, const Actions& actions);
};

} // namespace CatchApp
