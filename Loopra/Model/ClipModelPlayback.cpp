#include "Loopra/Model/ClipModel.h"

#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Platform/Threads/LongTask.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

// The clip model's opening of a file and its playback.

namespace Loopra {

namespace {

QSize thumbnailSize(const QSizeF& oriented)
{
    const double w = std::max(1.0, oriented.width());
    const double h = std::max(1.0, oriented.height());
    const double scale = std::min({320.0 / w, 120.0 / h, 1.0});
    return QSize(std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale))));
}

} // namespace

int ClipModel::thumbnailCount(const QSizeF& orientedSize)
{
    const double w = orientedSize.width();
    const double h = std::max(orientedSize.height(), 1.0);
    if (!(w > 0))
        return 6;
    const double count = std::ceil(700.0 / (54.0 * w / h));
    return static_cast<int>(std::clamp(count, 6.0, 30.0));
}

void ClipModel::open(const QUrl& url)
{
    if (m_export.isRunning() || m_isShutDown)
        return;
    raise(m_loadTask);
    const Flag cancelled = std::make_shared<std::atomic_bool>(false);
    m_loadTask = cancelled;
    setIsLoading(true);
    setProblem(std::nullopt);

    const QPointer<ClipModel> model(this);
    Platform::Scheduler* scheduler = m_scheduler;
    (void)Platform::LongTask::run([model, scheduler, cancelled, url] {
        // A file FFmpeg cannot open at all gets the general words; a movie
        // it opens but cannot use gets the engine's own.
        std::optional<VideoResult<Clip>> loaded;
        if (const auto facts = Platform::MediaProbe::read(url.toLocalFile()))
            loaded = Clip::fromFacts(url, *facts);
        scheduler->post([model, cancelled, url, loaded = std::move(loaded)] {
            if (!model || cancelled->load())
                return;
            if (loaded && loaded->ok()) {
                model->setIsLoading(false);
                model->didLoad(loaded->value());
                return;
            }
            QString reason = QStringLiteral("It may not be a video, or it may be damaged.");
            if (loaded && loaded->failure().clipError())
                reason = loaded->failure().clipError()->errorDescription();
            model->loadFailed(reason, url);
        });
    });
}

void ClipModel::loadFailed(const QString& reason, const QUrl& url)
{
    setIsLoading(false);
    setProblem(QStringLiteral("“") + QFileInfo(url.toLocalFile()).fileName() + QStringLiteral("” couldn't be opened. ")
               + reason);
}

void ClipModel::didLoad(const Clip& clip)
{
    pausePlayback();
    setClip(clip);
    setSelection(Selection{0, clip.duration, QRectF(0, 0, 1, 1)});
    setCropPresetField(CropPreset::original);
    setPlayhead(0);
    setActiveHandle(TrimHandle::playhead);
    setExport(ExportState::idle());
    setEstimate(SizeEstimate::none());
    if (!m_poster.isNull())
        setPoster(QImage());
    m_player->setItem(clip.path());
    applyMute();
    makeThumbnails(clip);
    restartEstimate();
}

void ClipModel::makeThumbnails(const Clip& clip)
{
    raise(m_thumbnailTask);
    const int count = thumbnailCount(clip.orientedSize);
    m_thumbnails = QList<QImage>(count);
    emit thumbnailsChanged();
    emit changed();

    const Flag cancelled = std::make_shared<std::atomic_bool>(false);
    m_thumbnailTask = cancelled;
    const QPointer<ClipModel> model(this);
    Platform::Scheduler* scheduler = m_scheduler;
    (void)Platform::LongTask::run([model, scheduler, cancelled, clip, count] {
        auto reader = Platform::VideoFrameReader::open(clip.path());
        if (!reader)
            return;
        QList<double> times;
        for (int i = 0; i < count; ++i)
            times.append((i + 0.5) / count * clip.duration);
        const QRectF whole(QPointF(0, 0), clip.orientedSize);
        reader->read(
            times, whole, thumbnailSize(clip.orientedSize),
            [&](int index, std::optional<QImage> picture) {
                if (cancelled->load())
                    return false;
                if (!picture)
                    return true;
                scheduler->post([model, cancelled, url = clip.url, index, picture = std::move(*picture)] {
                    if (!model || cancelled->load() || !model->m_clip || model->m_clip->url != url
                        || index >= model->m_thumbnails.size())
                        return;
                    model->m_thumbnails[index] = picture;
                    emit model->thumbnailsChanged();
                    emit model->changed();
                });
                return true;
            },
            cancelled.get());
    });
}

void ClipModel::pausePlayback()
{
    m_player->pause();
    setIsPlaying(false);
}

void ClipModel::playerTimeChanged(double seconds)
{
    if (!m_isPlaying || !std::isfinite(seconds))
        return;
    if (seconds >= m_selection.end - 0.002) {
        reachedSelectionEnd();
        return;
    }
    setPlayhead(seconds);
}

void ClipModel::reachedSelectionEnd()
{
    if (!m_isPlaying)
        return;
    const double now = m_scheduler->clock().seconds();
    if (now - m_lastLoop <= loopGuard)
        return;
    m_lastLoop = now;
    if (m_loops)
        movePlayer(m_selection.start, true);
    else
        pausePlayback();
}

void ClipModel::play()
{
    if (!m_clip || m_export.isRunning())
        return;
    if (m_player->hasItem())
        m_player->setForwardEnd(m_selection.end);
    const double d = m_clip->frameDuration;
    if (m_playhead < m_selection.start - d / 2 || m_playhead >= m_selection.end - d)
        movePlayer(m_selection.start, true);
    else
        m_player->setRate(playbackRate());
    setIsPlaying(true);
}

void ClipModel::togglePlay()
{
    if (m_isPlaying)
        pausePlayback();
    else
        play();
}

void ClipModel::seek(double seconds)
{
    if (!m_clip || m_export.isRunning())
        return;
    pausePlayback();
    setActiveHandle(TrimHandle::playhead);
    if (m_player->hasItem())
        m_player->setForwardEnd(std::nullopt);
    const double d = m_clip->frameDuration;
    movePlayer(std::min(std::max(0.0, m_clip->duration - d / 2), std::max(seconds, 0.0)), false);
}

void ClipModel::movePlayer(double seconds, bool play)
{
    setPlayhead(seconds);
    if (!m_seekInFlight || play) {
        m_seekInFlight = true;
        m_seekWaiting.reset();
        const QPointer<ClipModel> model(this);
        m_player->seek(seconds, [model, play] {
            if (model)
                model->seekFinished(play);
        });
        return;
    }
    m_seekWaiting = seconds;
}

void ClipModel::seekFinished(bool play)
{
    m_seekInFlight = false;
    if (play && m_isPlaying) {
        m_player->setRate(playbackRate());
        return;
    }
    if (m_seekWaiting) {
        const double next = *m_seekWaiting;
        movePlayer(next, false);
    }
}

} // namespace Loopra
