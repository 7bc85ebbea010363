#include "Photrel/SelfTest/SelfTestRun.h"

#include "Photrel/SelfTest/CheckLog.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>
#include <QUuid>


namespace Photrel::SelfTest {

bool run() { return run(&runConversionChecks); }

bool run(const std::function<void(const QString&, CheckLog&)>& groups)
{
    CheckLog log;
    const QString scratch = QDir(QDir::tempPath())
                                .filePath(QString::fromLatin1(scratchPrefix)
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    try {
        groups(scratch, log);
    } catch (const ToolKit::FileJobError& error) {
        log.check(QStringLiteral("self-test ran to the end"), false, error.message());
    } catch (const std::exception& error) {
        log.check(QStringLiteral("self-test ran to the end"), false, QString::fromUtf8(error.what()));
    }
    CheckLog::print(log.failures() == 0 ? QStringLiteral("All checks passed.")
                                        : QString::number(log.failures()) + QStringLiteral(" check(s) FAILED."));
    QDir(scratch).removeRecursively();
    // The pictures of the run stay in libvips' operation cache otherwise, and
    // the checks of the tools after this one would share the memory with them.
    if (!Platform::VipsRuntime::ensureStarted())
        return log.failures() == 0;
    const int kept = vips_cache_get_max();
    vips_cache_set_max(0);
    vips_cache_set_max(kept);
    Platform::HeapPolicy::giveBack();
    return log.failures() == 0;
}

} // namespace Photrel::SelfTest
