/*
 * Runs the check groups one after another in a working folder of their own and answers whether all
 * went well. The groups that need no folder go first, then those that write files, all recording
 * into one recorder, which also tells them when the run is cancelled. The groups can be run
 * directly, or under a time limit on a worker thread, where another body may take their place.
 */
#include "Loopra/SelfTest/SelfTest.h"

#include "Loopra/SelfTest/BoundedRun.h"
#include "Loopra/SelfTest/CancellingChecks.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/EncoderChecks.h"
#include "Loopra/SelfTest/GeometryChecks.h"
#include "Loopra/SelfTest/GifExportChecks.h"
#include "Loopra/SelfTest/Mp4ExportChecks.h"
#include "Loopra/SelfTest/PaletteChecks.h"
#include "Loopra/SelfTest/RotatedMovieChecks.h"
#include "Loopra/SelfTest/SampleSizeChecks.h"
#include "Loopra/SelfTest/SettingsChecks.h"
#include "Loopra/SelfTest/ToolLifecycleChecks.h"
#include "Loopra/SelfTest/VariableRateChecks.h"
#include "Loopra/SelfTest/WindowChecks.h"

#include <QDir>
#include <QUuid>

#include <functional>

namespace Loopra::SelfTest {

// The random id in the name keeps runs with the same parent folder from removing each other's
// files.
QString workingFolder(const QString& parent)
{
    return QDir(parent).filePath(QLatin1String(folderPrefix)
                                 + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

bool run(const QString& parent)
{
    CheckRecorder checks;
    return run(checks, workingFolder(parent));
}

QString limitText(std::chrono::milliseconds limit)
{
    // Only whole minutes are put in words: 600,000 ms reads "10 minutes", while 90,000 ms leaves a
    // remainder and reads "90000 ms".
    if (limit >= std::chrono::minutes(1) && limit % std::chrono::minutes(1) == std::chrono::milliseconds(0))
        return QStringLiteral("%1 minutes").arg(std::chrono::duration_cast<std::chrono::minutes>(limit).count());
    return QStringLiteral("%1 ms").arg(limit.count());
}

bool runWithin(const QString& parent, std::chrono::milliseconds limit, RunBody body, const Platform::Clock& clock)
{
    // The lambda picks the overload with two parameters; the bare name "run" would be ambiguous
    // here.
    if (!body)
        body = [](CheckRecorder& checks, const QString& folder) { return run(checks, folder); };
    CheckRecorder checks;
    const QString folder = workingFolder(parent);
    // Stays false unless the body comes back with an answer. The body writes it by reference, so
    // it must have ended before this function returns.
    bool passed = false;
    const bool finished = BoundedRun::within(limit, checks, QStringLiteral("self-test ran to the end"),
                                             [&] { passed = body(checks, folder); }, clock);
    // The run has ended either way, so nothing writes into the folder any more.
    QDir(folder).removeRecursively();
    // Both are needed: checks that all pass, but only after the limit, still make a failed run.
    return finished && passed;
}

bool run(CheckRecorder& checks, const QString& folder)
{
    const QString ranToTheEnd = QStringLiteral("self-test ran to the end");
    // Without the folder no group runs at all, but the summary is still given and the recorded
    // failure makes the answer false.
    if (!QDir().mkpath(folder)) {
        checks.check(ranToTheEnd, false, QStringLiteral("could not make the working folder %1").arg(folder));
    } else {
        checkGeometry(checks);
        checkSettings(checks);
        checkPalette(checks);
        checkEncoder(checks);
        // The groups that write files, in order; a failure one of them cannot
        // go on from ends the run. Later groups reopen "clip.mov" written by
        // the first.
        using Group = std::function<std::optional<VideoFailure>(CheckRecorder&, const QString&)>;
        // The order counts, as later groups use what earlier ones left in the folder.
        const QList<Group> groups = {
            checkGIFExports,
            checkMP4Exports,
            checkRotatedMovie,
            checkVariableFrameRate,
            checkCancelling,
            checkSampleSizes,
            checkWindow,
            checkToolLifecycle,
        };
        for (const Group& group : groups) {
            // A run given up on stops at the next group.
            if (checks.cancelled())
                break;
            if (const auto failure = group(checks, folder)) {
                // Recorded as a check of its own, so a group that stops early makes the run fail
                // even if each check before it passed.
                checks.check(ranToTheEnd, false, failure->message());
                break;
            }
        }
    }
    // Reached on every path above, including a cancelled run and a folder that could not be made.
    checks.summary();
    QDir(folder).removeRecursively();
    return checks.failures() == 0;
}

} // namespace Loopra::SelfTest
