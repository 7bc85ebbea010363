#include "CatchApp/SelfTest/AppChecks.h"

#include "Platform/App/Bundle.h"

#include <cstdio>

namespace CatchApp {
namespace {

void printLine(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

bool AppChecks::run(bool all) { return run(all, realParts()); }

bool AppChecks::run(bool all, const Parts& parts)
{
    ToolKit::SelfTestLog log;
    log.check(QStringLiteral("catch: the shared checks pass"), parts.catchChecks && parts.catchChecks());
    log.check(QStringLiteral("notch: its checks pass"), parts.notchChecks && parts.notchChecks());
    if (parts.jobChecks)
        parts.jobChecks(log);
    if (parts.bundleChecks)
        parts.bundleChecks(log);
    if (all) {
        for (const ToolKit::ToolType& type : parts.tools) {
            const QString name = type.info().name;
            printLine(QStringLiteral("--- ") + name);
            const bool passed = type.selfTest();
            log.check(name + QStringLiteral(": its own self-test passes"), passed);
        }
    }
    if (log.allPassed())
        printLine(QStringLiteral("Everything passed"));
    else
        printLine(QStringLiteral("Failed: %1 check(s)").arg(log.failures()));
    return log.allPassed();
}

} // namespace CatchApp
