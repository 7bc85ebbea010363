#include "Catch/Catcher/CatcherServices.h"

#include "Catch/Island/NotchStage.h"
#include "Platform/Desktop/FileViewer.h"
#include "Platform/Input/QtMouseMonitor.h"
#include "Platform/Screens/QtScreens.h"
#include "Platform/Time/TimerDisplayLink.h"
#include "Platform/X11/SharedDragWatcher.h"
#include "Platform/X11/X11DropAnswer.h"
#include "Platform/X11/X11FrontmostApp.h"
#include "Platform/X11/X11MouseMonitor.h"
#include "Platform/X11/X11Pasteboard.h"

namespace Catch {

CatcherServices CatcherServices::system()
{
    auto watcher = Platform::X11::SharedDragWatcher::get();
    CatcherServices services;
    services.pasteboard = std::make_shared<Platform::X11::X11Pasteboard>(watcher);
    services.global = std::make_shared<Platform::X11::X11MouseMonitor>(watcher);
    services.local = std::make_shared<Platform::QtMouseMonitor>();
    services.screens = std::make_shared<Platform::QtScreens>();
    services.frontmost = std::make_shared<Platform::X11::X11FrontmostApp>();
    // The program's scheduler lives as long as the program.
    services.scheduler = std::shared_ptr<Platform::Scheduler>(&Platform::Scheduler::system(), [](Platform::Scheduler*) {});
    services.dropAnswer = std::make_shared<Platform::X11::X11DropAnswer>();
    services.displayLink = [](QObject* parent) -> Platform::DisplayLink* {
        return new Platform::TimerDisplayLink(nullptr, parent);
    };
    services.reveal = &Platform::FileViewer::reveal;
    services.loadFacts = &FileFacts::previewed;
    services.addCutout = &FileFacts::withCutout;
    services.stage = [](NotchModel& model, NotchMotion& motion) -> QWidget* { return new NotchStage(model, motion); };
    return services;
}

} // namespace Catch
