/*
 * Assembles the desktop services for the real program. The mouse monitor and the drag pasteboard
 * are built on the same watcher, so both follow one drag watch.
 */
#include "Holdra/Panel/ShelfServices.h"

#include "Holdra/HoldraTool.h"
#include "Platform/Desktop/FileViewer.h"
#include "Platform/Screens/QtScreens.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/SharedDragWatcher.h"
#include "Platform/X11/X11MouseMonitor.h"
#include "Platform/X11/X11Pasteboard.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/HotKeys/HotKeys.h"

#include <QSystemTrayIcon>

namespace Holdra {

ShelfServices ShelfServices::system()
{
    auto watcher = Platform::X11::SharedDragWatcher::get();
    ShelfServices services;
    services.mouse = std::make_shared<Platform::X11::X11MouseMonitor>(watcher);
    services.dragPasteboard = std::make_shared<Platform::X11::X11Pasteboard>(watcher);
    services.screens = std::make_shared<Platform::QtScreens>();
    // The program's scheduler lives as long as the program.
    services.scheduler = std::shared_ptr<Platform::Scheduler>(&Platform::Scheduler::system(), [](Platform::Scheduler*) {});
    // Borrowed from the shared registry; the struct holds a plain pointer and does not own it.
    services.hotKeys = &ToolKit::HotKeys::shared();
    services.reveal = &Platform::FileViewer::reveal;
    // Evaluated when called, not while the services are built, so the answer reflects the setting
    // and tray at that moment.
    services.statusItemWanted = [] {
        return ToolKit::ToolStore::showsInMenuBar(HoldraTool::info()) && QSystemTrayIcon::isSystemTrayAvailable();
    };
    return services;
}

} // namespace Holdra
