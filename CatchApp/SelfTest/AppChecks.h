#pragma once

#include "ToolKit/Contract/ToolType.h"
#include "ToolKit/SelfTest/SelfTestLog.h"

#include <functional>

namespace CatchApp {

// `--selftest`: the catcher's two suites, the application's own job and
// bundle checks and, with "all", every tool's own self-test, ending with
// "Everything passed" or "Failed: N check(s)".
struct AppChecks {
    // What one run is made of; the real parts by default, stand-ins in tests.
    struct Parts {
        std::function<bool()> catchChecks;
        std::function<bool()> notchChecks;
        std::function<void(ToolKit::SelfTestLog&)> jobChecks;
        std::function<void(ToolKit::SelfTestLog&)> bundleChecks;
        QList<ToolKit::ToolType> tools;
    };
    static Parts realParts();

    // True when no check of the run failed.
    static bool run(bool all);
    static bool run(bool all, const Parts& parts);

    static void jobChecks(ToolKit::SelfTestLog& log);
    // resourcesFolder: the installed resources, or empty when running from a build.
    static void bundleChecks(ToolKit::SelfTestLog& log, const QString& resourcesFolder);
};

} // namespace CatchApp
