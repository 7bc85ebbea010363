#include "CatchApp/SelfTest/AppChecks.h"

#include "Inkwen/InkwenTool.h"
#include "Kadrel/KadrelTool.h"
#include "Platform/App/Bundle.h"

namespace CatchApp {

AppChecks::Parts AppChecks::realParts()
{
    Parts parts;
    // The catcher's suites are not in this build yet: their checks fail.
    parts.bundleChecks = [](ToolKit::SelfTestLog& log) {
        bundleChecks(log, Platform::Bundle::isInstalled() ? Platform::Bundle::resourcesFolder() : QString());
    };
    parts.tools = {ToolKit::ToolType::of<Kadrel::KadrelTool>(), ToolKit::ToolType::of<Inkwen::InkwenTool>()};
    return parts;
}

} // namespace CatchApp
