#include "Photrel/SelfTest/SelfChecks.h"

#include "Photrel/Engine/Convert.h"
#include "Photrel/Engine/NameReserver.h"
#include "Photrel/PhotrelTool.h"
#include "Photrel/SelfTest/SamplePictures.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "Platform/Image/ImageLoad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace Photrel {
namespace {

using ToolKit::FileJobError;
using ToolKit::FileJobResult;

class Runner {
public:
    // The check passes when it returns an empty detail.
    void check(const char* name, const std::function<QString()>& body)
    {
        QString detail;
        try {
            detail = body();
        } catch (const FileJobError& error) {
            detail = QStringLiteral("job failed: ") + error.message();
        }
        if (detail.isEmpty()) {
            std::printf("PASS  %s\n", name);
        } else {
            std::printf("FAIL  %s  %s\n", name, detail.toUtf8().constData());
            ++m_failed;
        }
        std::fflush(stdout);
    }
    bool passed() const { return m_failed == 0; }

private:
    int m_failed = 0;
};

QStringList jobIds(const QList<ToolKit::FileJob>& jobs)
{
    QStringList ids;
    for (const auto& job : jobs)
        ids.append(job.id);
    return ids;
}

QUrl fileIn(const QTemporaryDir& dir, const QString& name) { return QUrl::fromLocalFile(dir.filePath(name)); }

} // namespace

bool SelfChecks::run()
{
    Runner runner;
    QTemporaryDir dir;

    runner.check("photrel info", [] {
        const auto info = PhotrelTool::info();
        if (info.id != u"photrel" || info.name != u"Image Converter" || info.tint != 0xF77824
            || info.kind != ToolKit::ToolKind::window || info.keywords.size() != 7 || info.menuBarByDefault)
            return QStringLiteral("the description is not the converter's");
        return QString();
    });

    runner.check("photrel offers for one PNG", [] {
        const auto jobs = PhotrelTool::fileJobs({QUrl::fromLocalFile(QStringLiteral("/pictures/a.png"))});
        const QStringList expected = {"shrink",      "jpg",         "fit-50kb",   "fit-200kb", "fit-1mb",
                                      "resize-2000", "resize-1280", "resize-640", "cutout",    "strip"};
        if (jobIds(jobs) != expected)
            return QStringLiteral("offered ") + jobIds(jobs).join(u',');
        if (jobs.first().title != u"Shrink it" || jobs[1].title != u"Make it a JPG")
            return QStringLiteral("one-file titles are wrong");
        return QString();
    });

    runner.check("photrel offers nothing for a folder or a PDF", [] {
        const QList<QUrl> mixed = {QUrl::fromLocalFile(QStringLiteral("/pictures/a.jpg")),
                                   QUrl::fromLocalFile(QStringLiteral("/pictures/b.pdf"))};
        if (!PhotrelTool::fileJobs(mixed).isEmpty())
            return QStringLiteral("a PDF among the files still got jobs");
        if (!PhotrelTool::fileJobs({ToolKit::FileJobPlace::folderUrl(QStringLiteral("/pictures"))}).isEmpty())
            return QStringLiteral("a folder got jobs");
        return QString();
    });

    runner.check("photrel settings round trip", [] {
        ToolKit::MemoryDefaults store;
        ConvertSettings settings;
        settings.format = OutputFormat::png;
        settings.crop = CropShape::sixteenNine;
        settings.resizeMode = ResizeMode::exact;
        settings.exactFit = ExactFit::fit;
        settings.limitFileSize = true;
        settings.limitAmount = 2;
        settings.limitUnit = SizeUnit::mb;
        settings.destination = Destination::replace;
        settings.save(store);
        ConvertSettings expected = settings;
        expected.destination = Destination::subfolder;
        if (!(ConvertSettings::read(store, OutputFormats::all()) == expected))
            return QStringLiteral("the settings did not come back as saved");
        if (settings.limitBytes() != 2000000)
            return QStringLiteral("2 MB is not 2,000,000 bytes");
        return QString();
    });

    runner.check("photrel conversion round trip", [&dir] {
        const QUrl source = fileIn(dir, QStringLiteral("round.jpg"));
        if (!SamplePictures::photo(source.toLocalFile(), 120, 80))
            return QStringLiteral("could not draw the sample");
        ConvertSettings settings;
        settings.format = OutputFormat::png;
        settings.resizeMode = ResizeMode::width;
        settings.resizePixels = 60;
        NameReserver reserver;
        const auto result = convert(source, settings, reserver);
        if (!result)
            return result.error().message();
        const auto header = Platform::ImageLoad::header(result->outputURL.toLocalFile());
        if (!header || header->width != 60 || header->height != 40 || !header->loader.startsWith(u"png"))
            return QStringLiteral("the converted file is not a 60 x 40 PNG");
        if (QFileInfo(result->outputURL.toLocalFile()).dir().dirName() != u"Converted")
            return QStringLiteral("the result is not in the Converted folder");
        return QString();
    });

    runner.check("photrel job jpg", [&dir] {
        const QUrl source = fileIn(dir, QStringLiteral("disc.png"));
        if (!SamplePictures::transparentDisc(source.toLocalFile(), 64))
            return QStringLiteral("could not draw the sample");
        const FileJobResult result = PhotrelTool::runFileJob(QStringLiteral("jpg"), {source});
        if (result.summary != QStringLiteral("PNG \u2192 JPG") || result.files.size() != 1)
            return QStringLiteral("unexpected result: ") + result.summary;
        const auto header = Platform::ImageLoad::header(result.files.first().toLocalFile());
        if (!header || header->hasAlpha || result.files.first().fileName() != u"disc.jpg")
            return QStringLiteral("the JPG beside the original is missing or wrong");
        return QString();
    });

    runner.check("photrel job fit-50kb", [&dir] {
        const QUrl source = fileIn(dir, QStringLiteral("grain.jpg"));
        if (!SamplePictures::photo(source.toLocalFile(), 640, 480))
            return QStringLiteral("could not draw the sample");
        const FileJobResult result = PhotrelTool::runFileJob(QStringLiteral("fit-50kb"), {source});
        if (result.files.size() != 1)
            return QStringLiteral("no file made");
        const qint64 size = QFileInfo(result.files.first().toLocalFile()).size();
        if (size > 48000 || size < 10000)
            return QStringLiteral("the result has %1 bytes").arg(size);
        return QString();
    });

    runner.check("photrel job cutout", [&dir] {
        const QUrl source = fileIn(dir, QStringLiteral("subject.jpg"));
        if (!SamplePictures::discOnPlain(source.toLocalFile(), 160, 120))
            return QStringLiteral("could not draw the sample");
        const FileJobResult result = PhotrelTool::runFileJob(QStringLiteral("cutout"), {source});
        const auto header = result.files.size() == 1 ? Platform::ImageLoad::header(result.files.first().toLocalFile())
                                                     : std::nullopt;
        if (!header || header->bands != 4 || header->width != 160 || header->height != 120)
            return QStringLiteral("the cut-out is not a 160 x 120 picture with alpha");
        return QString();
    });

    runner.check("photrel refuses what is not a picture", [&dir] {
        const QString path = dir.filePath(QStringLiteral("notes.jpg"));
        QFile text(path);
        if (!text.open(QIODevice::WriteOnly) || text.write("not a picture\n") < 0)
            return QStringLiteral("could not write the sample");
        text.close();
        const int before = QDir(dir.path()).entryList(QDir::Files).size();
        try {
            PhotrelTool::runFileJob(QStringLiteral("png"), {QUrl::fromLocalFile(path)});
            return QStringLiteral("the job did not fail");
        } catch (const FileJobError& error) {
            if (error.message() != u"Couldn't read this file as an image.")
                return QStringLiteral("wrong message: ") + error.message();
        }
        if (QDir(dir.path()).entryList(QDir::Files).size() != before)
            return QStringLiteral("a file was written anyway");
        return QString();
    });

    return runner.passed();
}

} // namespace Photrel
