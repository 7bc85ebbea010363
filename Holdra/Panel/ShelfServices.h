#pragma once

#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace Platform {
class MouseMonitor;
class Pasteboard;
class Scheduler;
class Screens;
}
namespace ToolKit {
class HotKeys;
}

namespace Holdra {

// What the running shelf needs of the desktop, handed in whole: system()
// gives the program's (the desktop's drag watch on X11, Qt's screens, the
// main thread's timers, the shared shortcut registry); tests give stand-ins
// and a manual clock.
struct ShelfServices {
    std::shared_ptr<Platform::MouseMonitor> mouse;
    std::shared_ptr<Platform::Pasteboard> dragPasteboard;
    std::shared_ptr<Platform::Screens> screens;
    std::shared_ptr<Platform::Scheduler> scheduler;
    ToolKit::HotKeys* hotKeys = nullptr;
    std::function<bool(const QList<QUrl>&)> reveal = [](const QList<QUrl>&) { return false; };
    // Whether the shelf's own tray item may be made (the desktop has a tray
    // and the user asked for it); read once at start.
    std::function<bool()> statusItemWanted = [] { return false; };
    // Slides move the window; off, it jumps (tests, pictures).
    bool animate = true;

    static ShelfServices system();
};

} // namespace Holdra
