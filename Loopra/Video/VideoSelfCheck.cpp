#include "Loopra/Video/VideoSelfCheck.h"

#include "Loopra/LoopraTool.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/RawMovieWriter.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace Loopra {
namespace {

class Checks {
public:
    void check(const char* name, bool passed, const QString& detail = {})
    {
        if (passed) {
            std::printf("PASS  %s\n", name);
        } else {
            std::printf("FAIL  %s  %s\n", name, qPrintable(detail));
            m_failed = true;
        }
        std::fflush(stdout);
    }
    bool allPassed() const { return !m_failed; }

private:
    bool m_failed = false;
};

QStringList idsOf(const QList<ToolKit::FileJob>& jobs)
{
    QStringList ids;
    for (const auto& job : jobs)
        ids.append(job.id);
    return ids;
}

// One second of a moving square over a 440 Hz tone.
bool makeSample(const QString& path, QString* error)
{
    Platform::RawMovieSpec spec;
    spec.width = 160;
    spec.height = 120;
    spec.sampleRate = 44100;
    spec.channels = 2;
    auto writer = Platform::RawMovieWriter::create(path, spec, error);
    if (!writer)
        return false;
    for (int i = 0; i < 30; ++i) {
        QImage picture(160, 120, QImage::Format_RGBX8888);
        picture.fill(QColor(40, 60, 90));
        QPainter painter(&picture);
        painter.fillRect(i * 4, 40, 30, 30, QColor(240, 200, 40));
        painter.end();
        std::vector<float> tone(1470 * 2);
        for (int s = 0; s < 1470; ++s)
            tone[2 * s] = tone[2 * s + 1] = 0.2f * static_cast<float>(std::sin(2 * M_PI * 440 * (i * 1470 + s) / 44100.0));
        if (!writer->addFrame(picture, i) || !writer->addSound(tone.data(), 1470)) {
            *error = writer->lastError();
            return false;
        }
    }
    return writer->finish(error);
}

// Runs a job and gives its result, or the failure's words.
std::pair<std::optional<ToolKit::FileJobResult>, QString> runJob(const QString& id, const QList<QUrl>& files)
{
    try {
        return {LoopraTool::runFileJob(id, files), QString()};
    } catch (const ToolKit::FileJobError& error) {
        return {std::nullopt, error.message()};
    }
}

void runChecks(Checks& checks)
{
    const QUrl movie = QUrl::fromLocalFile(QStringLiteral("/checks/Screen Recording.mov"));
    checks.check("Video jobs for one movie",
                 idsOf(LoopraTool::fileJobs({movie}))
                     == QStringList({QStringLiteral("shrink"), QStringLiteral("fit-email"), QStringLiteral("fit-whatsapp"),
                                     QStringLiteral("fit-discord"), QStringLiteral("mp4"), QStringLiteral("open"),
                                     QStringLiteral("sound"), QStringLiteral("frame")}));
    checks.check("Sound job for a WAV",
                 idsOf(LoopraTool::fileJobs({QUrl::fromLocalFile(QStringLiteral("/checks/memo.wav"))}))
                     == QStringList({QStringLiteral("m4a")}));

    Clip still;
    still.orientedSize = QSizeF(1920, 1080);
    still.duration = 10;
    still.frameDuration = 1.0 / 30;
    const MP4Plan plan = MP4Export::plan(still, Selection::whole(still), MP4Settings(), true);
    checks.check("MP4 plan of 1080p", plan.width == 1920 && plan.height == 1080 && plan.videoBitRate == 4'976'640,
                 QStringLiteral("%1 × %2 at %3").arg(plan.width).arg(plan.height).arg(plan.videoBitRate));

    QTemporaryDir folder;
    QString error;
    const QString samplePath = folder.filePath(QStringLiteral("Sample.mov"));
    const bool made = folder.isValid() && makeSample(samplePath, &error);
    checks.check("Sample movie made", made, error);
    if (!made)
        return;
    const QUrl sample = QUrl::fromLocalFile(samplePath);

    const auto clip = Clip::load(sample);
    checks.check("Clip loads", clip && clip->orientedSize == QSizeF(160, 120) && clip->hasAudio,
                 clip ? QString() : clip.failure().message());

    {
        const auto [result, failure] = runJob(QStringLiteral("mp4"), {sample});
        const auto facts = result && result->files.size() == 1
            ? Platform::MediaProbe::read(result->files.first().toLocalFile())
            : std::nullopt;
        checks.check("Make it an MP4",
                     facts && result->summary == QStringLiteral("MOV → MP4") && facts->videoCodec == QLatin1String("h264")
                         && facts->audioCodec == QLatin1String("aac") && facts->naturalSize == QSize(160, 120),
                     failure);
    }
    {
        const auto [result, failure] = runJob(QStringLiteral("sound"), {sample});
        const auto facts = result && result->files.size() == 1
            ? Platform::MediaProbe::read(result->files.first().toLocalFile())
            : std::nullopt;
        checks.check("Just the sound",
                     facts && !facts->hasVideo && facts->audioCodec == QLatin1String("aac")
                         && std::abs(facts->duration - 1.0) < 0.1,
                     failure);
    }
    {
        const auto [result, failure] = runJob(QStringLiteral("frame"), {sample});
        const QImage picture = result && result->files.size() == 1 ? QImage(result->files.first().toLocalFile()) : QImage();
        checks.check("Grab a picture", picture.size() == QSize(160, 120), failure);
    }
    {
        QFile notes(folder.filePath(QStringLiteral("Notes.mov")));
        const bool written = notes.open(QIODevice::WriteOnly) && notes.write("not a movie") > 0;
        notes.close();
        const uint before = QDir(folder.path()).count();
        const auto [result, failure] = runJob(QStringLiteral("mp4"), {QUrl::fromLocalFile(notes.fileName())});
        checks.check("A file that is not a movie is refused",
                     written && !result && failure == ClipError::noVideo().errorDescription()
                         && QDir(folder.path()).count() == before,
                     failure);
    }
    {
        const auto [result, failure] = runJob(QStringLiteral("fit-nowhere"), {sample});
        checks.check("An unknown job is refused", !result && failure == QStringLiteral("Video to GIF can't do that."), failure);
    }
}

} // namespace

bool VideoSelfCheck::run()
{
    Checks checks;
    ToolKit::SelfTestWait::run([&] { runChecks(checks); });
    return checks.allPassed();
}

} // namespace Loopra
