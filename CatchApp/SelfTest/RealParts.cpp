#include "CatchApp/SelfTest/AppChecks.h"

#include "CatchApp/Registry/Rack.h"
#include "Catch/Engine/CatchChecks.h"
#include "Catch/Panel/NotchChecks.h"
#include "Platform/App/Bundle.h"

#include <QCoreApplication>

namespace CatchApp {

AppChecks::Parts AppChecks::realParts()
{
    Parts parts;
    parts.catchChecks = [] { return Catch::CheckSuite::run<Catch::CatchChecks>(); };
    parts.notchChecks = [] { return Catch::CheckSuite::run<Catch::NotchChecks>(); };
    parts.jobChecks = [](ToolKit::SelfTestLog& log) { jobChecks(log); };
    parts.bundleChecks = [](ToolKit::SelfTestLog& log) {
        bundleChecks(log, Platform::Bundle::isInstalled() ? Platform::Bundle::resourcesFolder() : QString(),
                     QCoreApplication::applicationFilePath());
    };
    parts.tools = Rack::tools();
    return parts;
}

} // namespace CatchApp
