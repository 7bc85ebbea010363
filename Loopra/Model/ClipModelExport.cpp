#include "Loopra/Model/ClipModel.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Model/EditorText.h"
#include "Loopra/Model/MoveIntoPlace.h"
#include "Loopra/Model/ProgressMeter.h"
#include "Loopra/Video/MP4Export.h"

#include "Platform/Files/Paths.h"
#include "Platform/Threads/LongTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

// The clip model's export: the chosen stretch written as a GIF or MP4.

namespace Loopra {

namespace {

// Whether two paths name one file, links followed.
bool sameFile(const QString& a, const QString& b)
{
    struct stat first {}, second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

QString ClipModel::suggestedName() const
{
    const QString base = m_clip ? QFileInfo(m_clip->path()).completeBaseName() : QStringLiteral("Clip");
    return base + QStringLiteral(" clip.") + (m_format == ExportFormat::mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"));
}

QString ClipModel::ownFileMessage()
{
    return QStringLiteral("That would replace the original video. Choose a different name or folder.");
}

QString ClipModel::gifDetail(int storedFrames, double duration)
{
    return QStringLiteral("%1 frames · %2").arg(storedFrames).arg(EditorText::durationText(duration));
}

QString ClipModel::mp4Detail(MP4Settings::Codec codec, double duration)
{
    return (codec == MP4Settings::Codec::hevc ? QStringLiteral("HEVC") : QStringLiteral("H.264")) + QStringLiteral(" · ")
           + EditorText::durationText(duration);
}

ClipModel::Exporter ClipModel::engineExporter()
{
    return [](const Work& work, const QString& to, const Progress& progress,
              const std::atomic_bool* cancel) -> VideoResult<Product> {
        const QUrl target = QUrl::fromLocalFile(to);
        if (work.format == ExportFormat::mp4) {
            const auto result = MP4Export::exportFile(work.clip, work.selection, work.mp4, target, progress, cancel);
            if (!result.ok())
                return result.failure();
            return Product{static_cast<int>(result->width), static_cast<int>(result->height),
                           mp4Detail(work.mp4.codec, result->duration)};
        }
        const auto result = GIFExport::exportGIF(work.clip, work.selection, work.gif, target, progress, cancel);
        if (!result.ok())
            return result.failure();
        return Product{result->width, result->height, gifDetail(result->storedFrames, result->duration)};
    };
}

void ClipModel::startExport(const QUrl& destination)
{
    if (!m_clip || m_export.isRunning())
        return;
    const QString to = destination.toLocalFile();
    if (sameFile(to, m_clip->path())) {
        setExport(ExportState::failed(ownFileMessage()));
        return;
    }
    pausePlayback();
    cancelEstimate();
    setExport(ExportState::running(0));

    const Work work{*m_clip, m_selection, m_format, m_gif, m_mp4};
    const QString temporary = QDir(Platform::Paths::temporary())
                                  .filePath(QStringLiteral("Loopra-")
                                            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                            + (m_format == ExportFormat::mp4 ? QStringLiteral(".mp4") : QStringLiteral(".gif")));
    const QPointer<ClipModel> model(this);
    Platform::Scheduler* scheduler = m_scheduler;
    auto meter = std::make_shared<ProgressMeter>([model, scheduler](double value) {
        scheduler->post([model, value] {
            if (model)
                model->exportProgressed(value);
        });
    });
    const Flag cancelled = std::make_shared<std::atomic_bool>(false);
    m_exportTask = cancelled;
    const Flag begun = std::make_shared<std::atomic_bool>(false);
    m_exportBegun = begun;
    auto finished = std::make_shared<QSemaphore>(0);
    m_exportFinished = finished;
    const Exporter exporter = m_exporter;

    (void)Platform::LongTask::run([model, scheduler, meter, cancelled, begun, finished, exporter, work, temporary,
                                   destination] {
        // Before the cancel is looked at: cancelExportAndWait() waits only
        // for an export that has begun, and one that begins after its cancel
        // sees it.
        begun->store(true);
        ExportState state;
        if (cancelled->load()) {
            // Cancelled while it waited its turn.
            state = ExportState::idle();
        } else if (const VideoResult<Product> made =
                       exporter(work, temporary, [meter](double value) { meter->note(value); }, cancelled.get());
                   !made.ok()) {
            state = made.failure().isCancelled() ? ExportState::idle() : ExportState::failed(made.failure().message());
        } else if (cancelled->load()) {
            state = ExportState::idle();
        } else if (const auto error = moveIntoPlace(temporary, destination.toLocalFile())) {
            state = ExportState::failed(*error);
        } else {
            state = ExportState::done(ExportOutcome{destination, work.format, Clip::byteSize(destination),
                                                    made->width, made->height, made->detail});
        }
        QFile::remove(temporary);
        // Signalled before the main thread is needed: shutdown() waits for it there.
        finished->release();
        scheduler->post([model, state] {
            if (!model)
                return;
            model->setExport(state);
            model->restartEstimate();
        });
    });
}

void ClipModel::exportProgressed(double progress)
{
    if (m_export.isRunning())
        setExport(ExportState::running(progress));
}

void ClipModel::cancelExport()
{
    raise(m_exportTask);
}

void ClipModel::cancelExportAndWait()
{
    if (!m_export.isRunning() || !m_exportTask || !m_exportFinished)
        return;
    raise(m_exportTask);
    // Still queued behind other long work: when it begins it finds itself
    // cancelled and writes nothing.
    if (!m_exportBegun || !m_exportBegun->load())
        return;
    m_exportFinished->tryAcquire(1, static_cast<int>(shutdownWait * 1000));
}

} // namespace Loopra
