/*
 * Sets up a catcher wired to in-memory services, and one temporary folder shared by the whole
 * process. The constructor fills in the screens first, hands the shared objects to the catcher and
 * starts it, so a bench can go on driving it through the members it still holds.
 */
#include "bench/support/CatchBench.h"

#include "Catch/Island/NotchStage.h"
#include "CatchApp/Registry/Rack.h"
#include "Platform/Screens/MemoryFrontmostApp.h"
#include "ToolKit/Settings/MemoryDefaults.h"

using namespace Catch;

namespace CatchBench {

QTemporaryDir& folder()
{
    static QTemporaryDir made;
    return made;
}

Catching::Catching()
{
    screens->screens = {{QRectF(0, 0, 1512, 982), QRectF(0, 32, 1512, 950), QStringLiteral("one"), nullptr}};
    screens->at = QPointF(500, 700);
    CatcherServices services;
    services.pasteboard = board;
    services.global = global;
    services.local = std::make_shared<Platform::MemoryMouseMonitor>();
    services.screens = screens;
    services.frontmost = std::make_shared<Platform::MemoryFrontmostApp>();
    services.scheduler = scheduler;
    services.loadFacts = &FileFacts::previewed;
    services.addCutout = &FileFacts::withCutout;
    services.reduceMotion = true;
    // Keeps this, so the object must stay where it was built while the catcher can still call the
    // lambda.
    services.stage = [this](NotchModel& model, NotchMotion& motion) -> QWidget* {
        stage = new NotchStage(model, motion);
        return stage;
    };
    catcher = std::make_unique<NotchCatcher>(std::make_shared<CatchApp::Rack>([] {}, [] {}),
                                             std::make_shared<ToolKit::MemoryDefaults>(),
                                             QStringLiteral("catch.enabled"), services);
    catcher->start();
}

} // namespace CatchBench
