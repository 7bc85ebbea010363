#include "Photrel/Jobs/NotchJobs.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/SelfTest/CheckLog.h"
#include "Photrel/SelfTest/SelfTestRun.h"
#include "Photrel/SelfTest/TestFiles.h"
#include "Photrel/SelfTest/TestPhoto.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace Photrel::SelfTest {
namespace {

QString chip(const char* name) { return QStringLiteral("chip: ") + QString::fromUtf8(name); }

} // namespace

bool runChipChecks()
{
    CheckLog log;
    const QString scratch = QDir(QDir::tempPath())
                                .filePath(QString::fromLatin1(chipScratchPrefix)
                                          + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    try {
        QDir().mkpath(scratch);
        QList<PictureEntry> list;
        writePicture(makePhoto(1200, 800, 7, false, false, 160), QStringLiteral("photo.jpg"), QStringLiteral("public.jpeg"),
                     {true, std::nullopt, 0.95}, std::nullopt, scratch, list);
        writePicture(makePhoto(600, 900, 8, true, false, 80), QStringLiteral("logo.png"), QStringLiteral("public.png"), {},
                     std::nullopt, scratch, list);
        const auto before = fingerprints(list);
        const QUrl photo = list[0].url;
        const QUrl logo = list[1].url;

        const auto jobs = PhotrelTool::fileJobs({photo});
        QStringList ids;
        for (const auto& job : jobs)
            ids.append(job.id);
        log.check(chip("a photo is offered PNG and size limits, not JPG again"),
                  ids.contains(QStringLiteral("png")) && !ids.contains(QStringLiteral("jpg"))
                      && ids.contains(QStringLiteral("fit-200kb")),
                  ids.join(QStringLiteral(", ")));

        const auto first = NotchJobs::run(QStringLiteral("fit-200kb"), {photo});
        const QUrl firstFile = first.files.value(0);
        const Fingerprint firstPrint = fingerprint(firstFile);
        const auto second = NotchJobs::run(QStringLiteral("fit-200kb"), {photo});
        const QUrl secondFile = second.files.value(0);
        log.check(chip("a second go never writes over the first"),
                  firstFile != secondFile && fingerprint(firstFile) == firstPrint && fileSize(secondFile) > 0
                      && fileSize(firstFile) <= 200'000 && fileSize(secondFile) <= 200'000,
                  firstFile.fileName() + QStringLiteral(", ") + secondFile.fileName());

        const auto png = NotchJobs::run(QStringLiteral("jpg"), {logo});
        const Inspection jpeg = inspect(png.files.value(0));
        log.check(chip("a PNG becomes a JPG of the same size"),
                  jpeg.type == u"public.jpeg" && jpeg.width == 600 && jpeg.height == 900, png.summary);

        const auto stripped = NotchJobs::run(QStringLiteral("strip"), {photo});
        const Inspection clean = inspect(stripped.files.value(0));
        log.check(chip("removing the location leaves none in the copy"), clean.decoded && !clean.hasGPS);

        QStringList changed;
        for (const auto& [url, print] : before)
            if (fingerprint(url) != print)
                changed.append(url.fileName());
        log.check(chip("no original was changed"), changed.isEmpty(), changed.join(QStringLiteral(", ")));
    } catch (const ToolKit::FileJobError& error) {
        log.check(chip("chip checks ran to the end"), false, error.message());
    }
    CheckLog::print(log.failures() == 0 ? QStringLiteral("All chip checks passed.")
                                        : QString::number(log.failures()) + QStringLiteral(" chip check(s) FAILED."));
    QDir(scratch).removeRecursively();
    return log.failures() == 0;
}

} // namespace Photrel::SelfTest
