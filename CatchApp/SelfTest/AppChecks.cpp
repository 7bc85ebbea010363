#include "CatchApp/SelfTest/AppChecks.h"

#include "Platform/App/Bundle.h"

#include <QSet>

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

std::optional<QList<ToolKit::ToolType>> AppChecks::toolsNamedIn(const char* variable, const QList<ToolKit::ToolType>& tools)
{
    const QByteArray chosen = qgetenv(variable);
    if (chosen.isEmpty())
        return std::nullopt;
    QSet<QString> ids;
    for (const QString& id : QString::fromUtf8(chosen).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.insert(id.trimmed().toLower());
    QList<ToolKit::ToolType> taken;
    for (const ToolKit::ToolType& type : tools)
        if (ids.contains(type.info().id))
            taken.append(type);
    return taken;
}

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
        // The test suite runs the tools' self-tests as parallel entries of
        // their own: KESP_SELFTEST_TOOLS names the tools of one run.
        for (const ToolKit::ToolType& type : toolsNamedIn("KESP_SELFTEST_TOOLS", parts.tools).value_or(parts.tools)) {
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
