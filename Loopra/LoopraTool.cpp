#include "Loopra/LoopraTool.h"

#include "Loopra/Model/ClipModel.h"
#include "Loopra/Model/ToolDefaults.h"
#include "Loopra/Views/EditorPictures.h"
#include "Loopra/Window/AppDelegate.h"
#include "Loopra/Window/Questions.h"
#include "ToolKit/Embedding/EmbeddingCheck.h"

#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"
#include "Loopra/SelfTest/ChipChecks.h"
#include "Loopra/SelfTest/SelfTest.h"
#include "ToolKit/SelfTest/SelfTestWait.h"

#include "Platform/App/Sanitizers.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Media/JpegStill.h"
#include "Platform/Media/M4aWriter.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/VideoFrameReader.h"

#include "ToolKit/Jobs/FileJobError.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

namespace Loopra {
namespace {

Q_LOGGING_CATEGORY(lcJobs, "kesp.loopra.jobs")

using ToolKit::FileJob;
using ToolKit::FileJobError;
using ToolKit::FileJobPlace;
using ToolKit::FileJobResult;

const QString kCannotDoThat = QStringLiteral("Video to GIF can't do that.");

QString fileName(const QUrl& file) { return QFileInfo(file.toLocalFile()).fileName(); }
QString baseName(const QUrl& file) { return FileJobPlace::splitName(fileName(file)).first; }
QString extension(const QUrl& file) { return FileJobPlace::splitName(fileName(file)).second; }

// The words of a failure, followed by the system's reason when one is known.
QString withReason(const QString& failure, int error)
{
    return error != 0 ? failure + u' ' + Platform::PlainReason::of(error) : failure;
}

// What a job has written so far; removed again when the job fails part-way,
// so a failure leaves nothing of the job behind.
class MadeFiles {
public:
    ~MadeFiles()
    {
        if (m_kept)
            return;
        for (const QUrl& file : std::as_const(m_files))
            QFile::remove(file.toLocalFile());
    }
    void add(const QUrl& file) { m_files.append(file); }
    const QList<QUrl>& list() const { return m_files; }
    QList<QUrl> keep()
    {
        m_kept = true;
        return m_files;
    }

private:
    QList<QUrl> m_files;
    bool m_kept = false;
};

// A file being written in the target folder under a hidden name, removed
// unless it is published under its real name (and noted in the journal of
// partial files meanwhile, so a kill cannot leave it for good).
class WorkingFile {
public:
    WorkingFile(const QUrl& folder, const QString& extension)
        : m_path(QDir(folder.toLocalFile())
                     .filePath(QStringLiteral(".loopra-%1.%2").arg(QUuid::createUuid().toString(QUuid::Id128), extension))),
          m_partial(m_path)
    {
    }
    ~WorkingFile()
    {
        if (!m_published)
            QFile::remove(m_path);
    }
    const QString& path() const { return m_path; }
    QUrl url() const { return QUrl::fromLocalFile(m_path); }

    // Moves it to the first free name from `name` in `folder`, never replacing anything.
    QUrl publish(const QString& name, const QUrl& folder, const QString& failure)
    {
        int error = 0;
        const auto published = FileJobPlace::publish(m_path, name, folder, &error);
        if (!published)
            throw FileJobError(withReason(failure, error));
        m_published = true;
        return *published;
    }

private:
    QString m_path;
    Platform::PartialFile m_partial;
    bool m_published = false;
};

Clip loadClip(const QUrl& file)
{
    auto clip = Clip::load(file);
    if (!clip)
        throw FileJobError(clip.failure().message());
    return clip.value();
}

// The whole clip as an MP4 into a working file beside the original; its size.
qint64 exportWhole(const Clip& clip, const MP4Settings& settings, const WorkingFile& working)
{
    const auto result = MP4Export::exportFile(clip, Selection::whole(clip), settings, working.url(), {});
    if (!result)
        throw FileJobError(result.failure().message());
    return result->bytes;
}

QString plural(qsizetype count, const QString& words) { return QString::number(count) + u' ' + words; }

FileJobResult shrink(const QList<QUrl>& files)
{
    MadeFiles kept;
    qint64 before = 0;
    qint64 after = 0;
    for (const QUrl& file : files) {
        const Clip clip = loadClip(file);
        const QUrl folder = FileJobPlace::folder(file);
        const qint64 original = FileJobPlace::size(file);
        WorkingFile working(folder, QStringLiteral("mp4"));
        const qint64 bytes = exportWhole(clip, LoopraTool::shrinkSettings(), working);
        before += original;
        if (LoopraTool::shrinkKeeps(bytes, original)) {
            kept.add(working.publish(baseName(file) + QStringLiteral(" smaller.mp4"), folder,
                                     QStringLiteral("The MP4 couldn't be finished.")));
            after += bytes;
        } else {
            after += original;
        }
    }
    if (kept.list().isEmpty())
        return FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {});
    const QString detail = kept.list().size() == 1 ? QStringLiteral("Still sharp, ready to send")
                                                   : plural(kept.list().size(), QStringLiteral("videos, ready to send"));
    const QString summary = FileJobPlace::size(before) + QStringLiteral(" → ") + FileJobPlace::size(after);
    return FileJobResult(summary, detail, kept.keep());
}

} // namespace

ToolKit::ToolInfo LoopraTool::info()
{
    ToolKit::ToolInfo info;
    info.id = QStringLiteral("loopra");
    info.name = QStringLiteral("Video to GIF");
    info.tagline = QStringLiteral("Turn a video into a GIF or a small MP4");
    info.symbol = QStringLiteral("film.stack");
    info.tint = 0x824FED;
    info.group = ToolKit::ToolGroup::files;
    info.kind = ToolKit::ToolKind::window;
    info.keywords = {QStringLiteral("gif"), QStringLiteral("mp4"), QStringLiteral("movie"), QStringLiteral("clip"),
                     QStringLiteral("trim"), QStringLiteral("compress"), QStringLiteral("screen recording")};
    info.menuBarByDefault = false;
    return info;
}

const QList<LoopraTool::FitTarget>& LoopraTool::fitTargets()
{
    static const QList<FitTarget> targets = {
        {QStringLiteral("fit-email"), QStringLiteral("email"), 18},
        {QStringLiteral("fit-whatsapp"), QStringLiteral("WhatsApp"), 15},
        {QStringLiteral("fit-discord"), QStringLiteral("Discord"), 9},
    };
    return targets;
}

const QSet<QString>& LoopraTool::soundExtensions()
{
    static const QSet<QString> extensions = {QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
                                             QStringLiteral("caf"), QStringLiteral("flac")};
    return extensions;
}

MP4Settings LoopraTool::shrinkSettings()
{
    MP4Settings settings;
    settings.quality = MP4Settings::Quality::good;
    return settings;
}

MP4Settings LoopraTool::fitSettings(qint64 megabytes)
{
    MP4Settings settings;
    settings.mode = MP4Settings::Mode::fit;
    settings.fitMegabytes = megabytes;
    return settings;
}

MP4Settings LoopraTool::mp4Settings()
{
    MP4Settings settings;
    settings.quality = MP4Settings::Quality::best;
    return settings;
}

bool LoopraTool::shrinkKeeps(qint64 made, qint64 original)
{
    return static_cast<double>(made) <= 0.9 * static_cast<double>(original);
}

double LoopraTool::frameTime(double duration) { return std::min(std::max(0.1 * duration, 0.0), 2.0); }

QList<FileJob> LoopraTool::fileJobs(const QList<QUrl>& files)
{
    QList<FileJob> jobs;
    if (files.isEmpty())
        return jobs;
    const QSet<QString> extensions = FileJobPlace::extensions(files);
    const bool one = files.size() == 1;
    const bool allMovies = std::all_of(files.begin(), files.end(), [](const QUrl& file) {
        return FileJobPlace::conforms(file, QStringLiteral("public.movie"));
    });
    if (allMovies) {
        jobs.append(FileJob(QStringLiteral("shrink"), one ? QStringLiteral("Shrink it") : QStringLiteral("Shrink them"),
                            QStringLiteral("arrow.down.right.and.arrow.up.left"), false, std::nullopt, std::nullopt, false));
        for (const FitTarget& target : fitTargets()) {
            const QString option = target.label.left(1).toUpper() + target.label.mid(1);
            jobs.append(FileJob(target.id, QStringLiteral("Small enough for ") + target.label, QStringLiteral("paperplane"),
                                false, QStringLiteral("Small enough for"), option, target.id == QLatin1String("fit-email")));
        }
        if (extensions != QSet<QString>{QStringLiteral("mp4")})
            jobs.append(FileJob(QStringLiteral("mp4"), one ? QStringLiteral("Make it an MP4") : QStringLiteral("Make them MP4s"),
                                QStringLiteral("film"), false, std::nullopt, std::nullopt, false));
        if (one)
            jobs.append(FileJob(QStringLiteral("open"), QStringLiteral("Make a GIF"), QStringLiteral("sparkles.tv"), true,
                                std::nullopt, std::nullopt, false));
        jobs.append(FileJob(QStringLiteral("sound"), QStringLiteral("Just the sound"), QStringLiteral("waveform"), false,
                            std::nullopt, std::nullopt, false));
        if (one)
            jobs.append(FileJob(QStringLiteral("frame"), QStringLiteral("Grab a picture"), QStringLiteral("camera.viewfinder"),
                                false, std::nullopt, std::nullopt, false));
        return jobs;
    }

    const bool allAudio = std::all_of(files.begin(), files.end(), [](const QUrl& file) {
        return FileJobPlace::conforms(file, QStringLiteral("public.audio"));
    });
    const bool someSound = std::any_of(extensions.begin(), extensions.end(),
                                       [](const QString& ext) { return soundExtensions().contains(ext); });
    const bool onlyKnown = std::all_of(extensions.begin(), extensions.end(), [](const QString& ext) {
        return soundExtensions().contains(ext) || ext == QLatin1String("m4a") || ext == QLatin1String("mp3");
    });
    if (allAudio && someSound && onlyKnown)
        jobs.append(FileJob(QStringLiteral("m4a"), one ? QStringLiteral("Make it smaller") : QStringLiteral("Make them smaller"),
                            QStringLiteral("waveform.badge.minus"), false, std::nullopt, std::nullopt, false));
    return jobs;
}

FileJobResult LoopraTool::runFileJob(const QString& id, const QList<QUrl>& files)
{
    if (id == QLatin1String("shrink"))
        return shrink(files);
    return runConversionJob(id, files);
}

FileJobResult LoopraTool::runConversionJob(const QString& id, const QList<QUrl>& files)
{
    if (files.isEmpty())
        throw FileJobError(QStringLiteral("There's nothing to work on."));

    if (id.startsWith(QLatin1String("fit-"))) {
        const auto& targets = fitTargets();
        const auto target = std::find_if(targets.begin(), targets.end(), [&](const FitTarget& t) { return t.id == id; });
        if (target == targets.end())
            throw FileJobError(kCannotDoThat);
        const QList<QUrl> made = convert(files, QStringLiteral(" for ") + target->label, fitSettings(target->megabytes));
        return FileJobResult(sizeLine(files, made), QStringLiteral("Small enough for ") + target->label, made);
    }
    if (id == QLatin1String("mp4")) {
        QList<QUrl> toConvert;
        for (const QUrl& file : files) {
            if (extension(file).toLower() != QLatin1String("mp4"))
                toConvert.append(file);
        }
        const QList<QUrl> made = convert(toConvert, QString(), mp4Settings());
        const QString summary = files.size() == 1 ? extension(files.first()).toUpper() + QStringLiteral(" → MP4")
                                                  : plural(made.size(), QStringLiteral("videos → MP4"));
        return FileJobResult(summary, QStringLiteral("Plays everywhere"), made);
    }
    if (id == QLatin1String("sound")) {
        MadeFiles made;
        for (const QUrl& file : files)
            made.add(exportSound(file, QStringLiteral(" sound")));
        const QString summary = files.size() == 1 ? QStringLiteral("Sound saved")
                                                  : plural(made.list().size(), QStringLiteral("sounds saved"));
        return FileJobResult(summary, QStringLiteral("As M4A"), made.keep());
    }
    if (id == QLatin1String("frame")) {
        const QUrl picture = grabFrame(files.first());
        return FileJobResult(QStringLiteral("Picture saved"), QStringLiteral("A still from early on, as a JPG"), {picture});
    }
    if (id == QLatin1String("m4a")) {
        // Re-encoding a sound that is already compressed can come out larger:
        // such an M4A is not kept, and its original counts as unchanged.
        MadeFiles made;
        qint64 before = 0;
        qint64 after = 0;
        for (const QUrl& file : files) {
            const qint64 original = FileJobPlace::size(file);
            const QUrl sound = exportSound(file, QString());
            const qint64 bytes = FileJobPlace::size(sound);
            before += original;
            if (bytes < original) {
                made.add(sound);
                after += bytes;
            } else {
                QFile::remove(sound.toLocalFile());
                after += original;
            }
        }
        if (made.list().isEmpty())
            return FileJobResult(QStringLiteral("Already small"), QStringLiteral("There was nothing to squeeze"), {});
        const QString summary = FileJobPlace::size(before) + QStringLiteral(" → ") + FileJobPlace::size(after);
        return FileJobResult(summary, QStringLiteral("Sounds the same, as M4A"), made.keep());
    }
    throw FileJobError(kCannotDoThat);
}

QList<QUrl> LoopraTool::convert(const QList<QUrl>& files, const QString& suffix, const MP4Settings& settings)
{
    MadeFiles made;
    for (const QUrl& file : files) {
        const Clip clip = loadClip(file);
        const QUrl folder = FileJobPlace::folder(file);
        WorkingFile working(folder, QStringLiteral("mp4"));
        exportWhole(clip, settings, working);
        made.add(working.publish(baseName(file) + suffix + QStringLiteral(".mp4"), folder,
                                 QStringLiteral("The MP4 couldn't be finished.")));
    }
    return made.keep();
}

QUrl LoopraTool::exportSound(const QUrl& file, const QString& suffix)
{
    const QString noSound = QStringLiteral("There's no sound in ") + fileName(file) + u'.';
    const auto facts = Platform::MediaProbe::read(file.toLocalFile());
    if (!facts || !facts->hasAudio)
        throw FileJobError(noSound);
    const QUrl folder = FileJobPlace::folder(file);
    WorkingFile working(folder, QStringLiteral("m4a"));
    const auto outcome = Platform::M4aWriter::write(file.toLocalFile(), working.path());
    switch (outcome.failure) {
    case Platform::M4aWriter::Failure::none:
        break;
    case Platform::M4aWriter::Failure::noSound:
        throw FileJobError(noSound);
    case Platform::M4aWriter::Failure::cannotEncode:
        qCWarning(lcJobs) << "No AAC encoding:" << outcome.detail;
        throw FileJobError(QStringLiteral("This computer can't save that sound."));
    case Platform::M4aWriter::Failure::failed:
    case Platform::M4aWriter::Failure::cancelled:
        qCWarning(lcJobs) << "Sound not saved:" << outcome.detail;
        throw FileJobError(withReason(QStringLiteral("The sound couldn't be saved."), outcome.systemError));
    }
    return working.publish(baseName(file) + suffix + QStringLiteral(".m4a"), folder,
                           QStringLiteral("The sound couldn't be saved."));
}

QUrl LoopraTool::grabFrame(const QUrl& file)
{
    auto reader = Platform::VideoFrameReader::open(file.toLocalFile());
    if (!reader)
        throw FileJobError(ClipError::noVideo().errorDescription());
    const auto picture = reader->frame(frameTime(reader->duration()));
    if (!picture || picture->isNull())
        throw FileJobError(ClipError::noFrames().errorDescription());
    const QUrl folder = FileJobPlace::folder(file);
    WorkingFile working(folder, QStringLiteral("jpg"));
    const QString failure = QStringLiteral("The picture couldn't be saved.");
    QString error;
    int systemError = 0;
    if (!Platform::JpegStill::save(*picture, working.path(), 90, &error, &systemError)) {
        qCWarning(lcJobs) << "JPEG not written:" << error;
        throw FileJobError(withReason(failure, systemError));
    }
    return working.publish(baseName(file) + QStringLiteral(" frame.jpg"), folder, failure);
}

QString LoopraTool::sizeLine(const QList<QUrl>& originals, const QList<QUrl>& made)
{
    qint64 before = 0;
    for (const QUrl& file : originals)
        before += FileJobPlace::size(file);
    qint64 after = 0;
    for (const QUrl& file : made)
        after += FileJobPlace::size(file);
    return FileJobPlace::size(before) + QStringLiteral(" → ") + FileJobPlace::size(after);
}

bool LoopraTool::selfTest()
{
    // The engine's checks run on a worker thread; the main thread serves its
    // event loop meanwhile, so checks can hop onto it. The limit stops a
    // hang, so it stretches with a sanitized build's slowness.
    const bool engine =
        SelfTest::runWithin(QDir::tempPath(), std::chrono::minutes(10) * Platform::Sanitizers::slowdown);
    // The embedding and the notch job checks run whatever the ones before said.
    const bool embedding = embeddingCheck();
    const bool chip = chipCheck();
    return engine && embedding && chip;
}

bool LoopraTool::embeddingCheck(const std::function<std::unique_ptr<LoopraTool>()>& fresh)
{
    // The tool is asked and dropped again before the check goes on, as a host
    // would find one it never started.
    return ToolKit::checkEmbedding([&fresh] { return fresh()->makeEmbedded(); }, [] { return embeddedPreview(); },
                                   info().kind);
}

bool LoopraTool::embeddingCheck()
{
    return embeddingCheck([] { return std::make_unique<LoopraTool>(); });
}

bool LoopraTool::chipCheck() { return SelfTest::ChipChecks::run(QDir::tempPath(), std::chrono::minutes(5)); }

LoopraTool::LoopraTool() = default;

LoopraTool::~LoopraTool() { stop(); }

void LoopraTool::start(bool byUser)
{
    Q_UNUSED(byUser);
    if (!m_life.start() || m_controller)
        return;
    auto model = std::make_shared<ClipModel>(toolDefaults(), true);
    m_controller = std::make_unique<AppDelegate>(std::move(model), std::make_shared<DialogQuestions>());
    m_controller->start();
}

void LoopraTool::stop()
{
    if (!m_life.stop())
        return;
    if (!m_controller)
        return;
    m_controller->stop();
    // Stopped from under one of its questions (turned off while a dialog
    // waits): the controller goes once that question's wait has unwound.
    if (m_controller->isAsking())
        m_controller.release()->deleteLater();
    else
        m_controller.reset();
}

void LoopraTool::open()
{
    if (m_controller)
        m_controller->showMainWindow();
}

void LoopraTool::open(const QList<QUrl>& files)
{
    if (!m_controller)
        return;
    m_controller->showMainWindow();
    if (!files.isEmpty())
        m_controller->model()->open(files.first());
}

QString LoopraTool::statusLine() const { return m_controller ? m_controller->statusLine() : QString(); }

QMenuBar* LoopraTool::mainMenu() { return m_controller ? m_controller->menu() : nullptr; }

bool LoopraTool::shouldQuit() { return m_controller ? m_controller->confirmQuit() : true; }

QWidget* LoopraTool::makeEmbedded() { return m_controller ? m_controller->makeEmbedded() : nullptr; }

QWidget* LoopraTool::embeddedPreview() { return EditorPictures::makePreviewController(); }

bool LoopraTool::snapshot(const QString& directory) { return EditorPictures::renderSnapshots(directory); }

} // namespace Loopra
