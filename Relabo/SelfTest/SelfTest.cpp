/*
 * Runs the check groups one after another on a single Checks object and turns its failure count
 * into the summary line and the return value. Groups that work on files get separate subfolders of
 * one scratch folder, so none sees another's files. The folder is removed once the last group is
 * done and the summary is out.
 */
#include "Relabo/SelfTest/SelfTest.h"

#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

#include <QDir>
#include <QUuid>

#include <cstdio>

namespace Relabo::SelfTest {

bool run()
{
    Checks checks;
    ruleChecks(checks);
    clashChecks(checks);
    sortChecks(checks);

    // Eight hex digits of a fresh UUID end the name, so runs going on at once use different
    // folders.
    const QString scratch = QDir(QDir::tempPath())
                                .filePath(QLatin1String(scratchPrefix)
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper());
    QDir().mkpath(scratch);
    scanChecks(checks, path(scratch, QStringLiteral("scan")));
    renameChecks(checks, path(scratch, QStringLiteral("rename")));
    undoChecks(checks, path(scratch, QStringLiteral("undo")));
    presetChecks(checks, path(scratch, QStringLiteral("presets")));
    appChecks(checks, path(scratch, QStringLiteral("model")));
    toolChecks(checks, path(scratch, QStringLiteral("tool")));
    embedChecks(checks);

    const int failures = checks.failures();
    const QString summary = failures == 0 ? QStringLiteral("All checks passed.")
                                          : QStringLiteral("%1 check(s) FAILED.").arg(failures);
    std::fputs(qPrintable(summary + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
    removeFolder(scratch);
    return failures == 0;
}

} // namespace Relabo::SelfTest
