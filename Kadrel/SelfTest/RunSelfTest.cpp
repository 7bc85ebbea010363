/*
 * Draws one test picture, runs the rendering and file checks on it and reports the outcome. A
 * single CheckLog is passed through each group, and its failure count decides both the summary and
 * the result.
 */
#include "Kadrel/SelfTest/RunSelfTest.h"

#include "Kadrel/SelfTest/CheckLog.h"
#include "Kadrel/SelfTest/FileChecks.h"
#include "Kadrel/SelfTest/RenderingChecks.h"
#include "Kadrel/SelfTest/SelfTestFixtures.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QUuid>

namespace Kadrel {

bool runSelfTest()
{
    const QImage picture = SelfTestFixtures::testPicture(800, 500);
    // Each later check needs this picture, so the run ends here, before the folder is made.
    if (picture.isNull()) {
        CheckLog::print(QStringLiteral("FAIL  could not create the test image"));
        return false;
    }
    // The two shots share their pixels and differ only in scale, so a length in points covers
    // twice as many pixels in the second.
    const Shot one = Shot::fromImage(picture, QStringLiteral("test"), 1);
    const Shot hiDpi = Shot::fromImage(picture, QStringLiteral("test"), 2);

    CheckLog log;
    RenderingChecks::run(log, one, hiDpi);
    FileChecks::roundTrips(log, hiDpi);

    // A fresh UUID keeps two runs from sharing a folder.
    const QString folder = Platform::Paths::temporary() + QStringLiteral("/Kadrel-selftest-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QDir().mkpath(folder);
    FileChecks::loading(log, folder);
    FileChecks::clipboardAndDrag(log, hiDpi, folder);
    FileChecks::settings(log, folder);

    CheckLog::print(log.failures() == 0 ? QStringLiteral("All checks passed.")
                                        : QStringLiteral("%1 check(s) failed.").arg(log.failures()));
    // Removal waits until the last check that uses the folder is done.
    QDir(folder).removeRecursively();
    return log.failures() == 0;
}

} // namespace Kadrel
