#include "Loopra/SelfTest/SelfTest.h"

#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/PaletteChecks.h"
#include "Loopra/SelfTest/SettingsChecks.h"

#include <QDir>
#include <QUuid>

namespace Loopra::SelfTest {

bool run(const QString& parent)
{
    CheckRecorder checks;
    const QString folder = QDir(parent).filePath(QLatin1String(folderPrefix) +
                                                 QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!QDir().mkpath(folder)) {
        checks.check(QStringLiteral("self-test ran to the end"), false,
                     QStringLiteral("could not make the working folder %1").arg(folder));
    } else {
        checkSettings(checks);
        checkPalette(checks);
    }
    checks.summary();
    QDir(folder).removeRecursively();
    return checks.failures() == 0;
}

} // namespace Loopra::SelfTest
