#include "Loopra/Model/ClipModel.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/Model/EditorText.h"
#include "Loopra/Video/MP4Export.h"
#include "Platform/Threads/LongTask.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace Loopra {

ClipModel::ClipModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, bool persist, Services services, QObject* parent)
    : QObject(parent),
      m_defaults(std::move(defaults)),
      m_persist(persist),
      m_player(services.player ? std::move(services.player) : Platform::MediaPlayer::make()),
      m_scheduler(services.scheduler ? services.scheduler : &Platform::Scheduler::system()),
      m_estimator(services.estimator ? std::move(services.estimator) : engineEstimator()),
      m_exporter(services.exporter ? std::move(services.exporter) : engineExporter())
{
    if (m_persist && m_defaults)
        restoreSettings();
    connect(m_player.get(), &Platform::MediaPlayer::ticked, this, &ClipModel::playerTimeChanged);
    connect(m_player.get(), &Platform::MediaPlayer::reachedEnd, this, &ClipModel::reachedSelectionEnd);
}

ClipModel::ClipModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, bool persist)
    : ClipModel(std::move(defaults), persist, Services())
{
}

ClipModel::~ClipModel()
{
    // Work still running ends without effect: its flags say so, and what it
    // posts finds the model gone.
    raise(m_loadTask);
    raise(m_thumbnailTask);
    cancelEstimate();
    m_player->disconnect(this);
}

void ClipModel::raise(const Flag& flag)
{
    if (flag)
        flag->store(true);
}

// ---- settings ----

void ClipModel::restoreSettings()
{
    // Read everything first: each assignment below saves all four keys.
    std::optional<GIFSettings> gif;
    if (const auto data = m_defaults->data(QStringLiteral("gif")))
        gif = GIFSettings::fromJson(*data);
    std::optional<MP4Settings> mp4;
    if (const auto data = m_defaults->data(QStringLiteral("mp4")))
        mp4 = MP4Settings::decode(*data);
    std::optional<ExportFormat> format;
    if (const auto text = m_defaults->string(QStringLiteral("format")))
        format = ExportFormats::fromRaw(*text);
    std::optional<bool> loops;
    if (m_defaults->object(QStringLiteral("loops")).isValid())
        loops = m_defaults->boolean(QStringLiteral("loops"));

    if (gif)
        setGIF(*gif);
    if (mp4)
        setMP4(*mp4);
    if (format)
        setFormat(*format);
    if (loops)
        setLoops(*loops);
}

void ClipModel::saveSettings()
{
    if (!m_persist || !m_defaults)
        return;
    m_defaults->set(QVariant(m_gif.toJson()), QStringLiteral("gif"));
    m_defaults->set(QVariant(m_mp4.encoded()), QStringLiteral("mp4"));
    m_defaults->set(QVariant(ExportFormats::raw(m_format)), QStringLiteral("format"));
    m_defaults->set(QVariant(m_loops), QStringLiteral("loops"));
}

void ClipModel::afterSettingsChange()
{
    saveSettings();
    applyMute();
    if (m_isPlaying)
        m_player->setRate(playbackRate());
    restartEstimate();
}

void ClipModel::setFormat(ExportFormat format)
{
    const bool changed = m_format != format;
    m_format = format;
    if (changed) {
        emit formatChanged();
        emit this->changed();
    }
    afterSettingsChange();
}

void ClipModel::setGIF(const GIFSettings& settings)
{
    if (settings == m_gif)
        return;
    m_gif = settings;
    emit gifChanged();
    emit changed();
    afterSettingsChange();
}

void ClipModel::setMP4(const MP4Settings& settings)
{
    if (settings == m_mp4)
        return;
    m_mp4 = settings;
    emit mp4Changed();
    emit changed();
    afterSettingsChange();
}

void ClipModel::setLoops(bool loops)
{
    const bool changed = m_loops != loops;
    m_loops = loops;
    if (changed) {
        emit loopsChanged();
        emit this->changed();
    }
    saveSettings();
}

void ClipModel::applyMute()
{
    m_player->setMuted(m_format == ExportFormat::gif || m_mp4.removeAudio);
}

double ClipModel::playbackRate() const
{
    return m_format == ExportFormat::gif ? m_gif.speed : m_mp4.speed;
}

void ClipModel::setPoster(const QImage& poster)
{
    m_poster = poster;
    emit posterChanged();
    emit changed();
}

void ClipModel::shutdown()
{
    m_isShutDown = true;
    // Everything else stops first: long work takes turns, and the export
    // waited for may be queued behind the model's other work.
    raise(m_loadTask);
    raise(m_thumbnailTask);
    cancelEstimate();
    cancelExportAndWait();
    // Nothing is measured any more: a view left showing the model says so
    // rather than working for good.
    if (m_estimate.which == SizeEstimate::Case::working)
        setEstimate(SizeEstimate::none());
    pausePlayback();
    m_player->setItem(QString());
}

// ---- field writers ----

void ClipModel::setClip(std::optional<Clip> clip)
{
    m_clip = std::move(clip);
    emit clipChanged();
    emit changed();
}

#define LOOPRA_SET_FIELD(field, value, signal) \
    do {                                       \
        if (!(field == value)) {               \
            field = value;                     \
            emit signal();                     \
            emit changed();                    \
        }                                      \
    } while (false)

void ClipModel::stage(const StagedState& state)
{
    if (state.clip)
        setClip(state.clip);
    if (state.problem)
        setProblem(state.problem);
    if (state.poster)
        setPoster(*state.poster);
    if (state.thumbnails && *state.thumbnails != m_thumbnails) {
        m_thumbnails = *state.thumbnails;
        emit thumbnailsChanged();
        emit changed();
    }
    if (state.selection)
        setSelection(*state.selection);
    if (state.cropPreset)
        setCropPresetField(*state.cropPreset);
    if (state.playhead)
        setPlayhead(*state.playhead);
    if (state.activeHandle)
        setActiveHandle(*state.activeHandle);
    if (state.estimate)
        setEstimate(*state.estimate);
    if (state.exportState)
        setExport(*state.exportState);
}

void ClipModel::setIsLoading(bool value) { LOOPRA_SET_FIELD(m_isLoading, value, isLoadingChanged); }
void ClipModel::setProblem(std::optional<QString> value) { LOOPRA_SET_FIELD(m_problem, value, problemChanged); }
void ClipModel::setSelection(const Selection& value) { LOOPRA_SET_FIELD(m_selection, value, selectionChanged); }
void ClipModel::setPlayhead(double value) { LOOPRA_SET_FIELD(m_playhead, value, playheadChanged); }
void ClipModel::setActiveHandle(TrimHandle value) { LOOPRA_SET_FIELD(m_activeHandle, value, activeHandleChanged); }
void ClipModel::setCropPresetField(CropPreset value) { LOOPRA_SET_FIELD(m_cropPreset, value, cropPresetChanged); }
void ClipModel::setIsPlaying(bool value) { LOOPRA_SET_FIELD(m_isPlaying, value, isPlayingChanged); }
void ClipModel::setEstimate(const SizeEstimate& value) { LOOPRA_SET_FIELD(m_estimate, value, estimateChanged); }
void ClipModel::setExport(const ExportState& value) { LOOPRA_SET_FIELD(m_export, value, exportChanged); }

#undef LOOPRA_SET_FIELD

// ---- selection and crop ----

double ClipModel::minimumLength() const
{
    if (!m_clip)
        return 0.1;
    return std::min(m_clip->duration, std::max(0.1, 2 * m_clip->frameDuration));
}

void ClipModel::setStart(double seconds)
{
    if (!m_clip || m_export.isRunning())
        return;
    pausePlayback();
    const double m = minimumLength();
    Selection next = m_selection;
    next.start = std::max(0.0, std::min(m_clip->duration, std::min(m_selection.end - m, std::max(seconds, 0.0))));
    setSelection(next);
    setActiveHandle(TrimHandle::start);
    movePlayer(next.start, false);
    restartEstimate();
}

void ClipModel::setEnd(double seconds)
{
    if (!m_clip || m_export.isRunning())
        return;
    pausePlayback();
    const double m = minimumLength();
    Selection next = m_selection;
    next.end = std::max(m_selection.start + m, std::min(seconds, m_clip->duration));
    setSelection(next);
    setActiveHandle(TrimHandle::end);
    if (m_player->hasItem())
        m_player->setForwardEnd(next.end);
    movePlayer(std::max(next.start, next.end - m_clip->frameDuration / 2), false);
    restartEstimate();
}

void ClipModel::setEndHere()
{
    if (m_clip)
        setEnd(m_playhead + m_clip->frameDuration);
}

void ClipModel::nudge(int frames)
{
    if (!m_clip)
        return;
    const double step = frames * m_clip->frameDuration;
    switch (m_activeHandle) {
    case TrimHandle::start:
        setStart(m_selection.start + step);
        break;
    case TrimHandle::end:
        setEnd(m_selection.end + step);
        break;
    case TrimHandle::playhead:
        seek(m_playhead + step);
        break;
    }
}

bool ClipModel::isWholeFrame(const QRectF& r)
{
    return r.x() < 0.001 && r.y() < 0.001 && r.width() > 0.998 && r.height() > 0.998;
}

void ClipModel::setCrop(const QRectF& unitRect)
{
    if (m_export.isRunning())
        return;
    Selection next = m_selection;
    next.crop = unitRect;
    setSelection(next);
    if (m_cropPreset == CropPreset::original && !isWholeFrame(unitRect))
        setCropPresetField(CropPreset::free);
    restartEstimate();
}

void ClipModel::setCropPreset(CropPreset preset)
{
    if (!m_clip || m_export.isRunning())
        return;
    setCropPresetField(preset);
    Selection next = m_selection;
    if (const auto aspect = CropPresets::aspect(preset))
        next.crop = CropPresets::unitRect(*aspect, m_clip->orientedSize.width(), m_clip->orientedSize.height());
    else if (preset == CropPreset::original)
        next.crop = QRectF(0, 0, 1, 1);
    setSelection(next);
    restartEstimate();
}

QRectF ClipModel::cropPixels() const
{
    if (!m_clip)
        return QRectF();
    return Selection::pixelCrop(m_selection.crop, m_clip->orientedSize.width(), m_clip->orientedSize.height());
}

// ---- estimate and summaries ----

void ClipModel::cancelEstimate()
{
    raise(m_estimateTask);
    m_estimateTask.reset();
    if (m_estimateTicket != 0) {
        m_scheduler->cancel(m_estimateTicket);
        m_estimateTicket = 0;
    }
}

void ClipModel::restartEstimate()
{
    cancelEstimate();
    if (m_isShutDown)
        return;
    if (!m_clip) {
        setEstimate(SizeEstimate::none());
        return;
    }
    if (m_export.isRunning())
        return;
    std::optional<qint64> shown;
    if (m_estimate.which == SizeEstimate::Case::ready || m_estimate.which == SizeEstimate::Case::working)
        shown = m_estimate.bytes;
    if (!(m_lastEstimatedFormat && *m_lastEstimatedFormat == m_format))
        shown.reset();
    m_lastEstimatedFormat = m_format;
    setEstimate(SizeEstimate::working(shown));

    const Flag cancelled = std::make_shared<std::atomic_bool>(false);
    m_estimateTask = cancelled;
    const Work work{*m_clip, m_selection, m_format, m_gif, m_mp4};
    const QPointer<ClipModel> model(this);
    Platform::Scheduler* scheduler = m_scheduler;
    const Estimator estimator = m_estimator;
    m_estimateTicket = m_scheduler->after(estimateDelay, [this, model, scheduler, cancelled, work, estimator] {
        m_estimateTicket = 0;
        if (cancelled->load())
            return;
        (void)Platform::LongTask::run([model, scheduler, cancelled, work, estimator] {
            const VideoResult<qint64> measured = estimator(work, cancelled.get());
            const SizeEstimate result =
                measured.ok() ? SizeEstimate::ready(measured.value()) : SizeEstimate::unavailable();
            scheduler->post([model, cancelled, result] {
                if (model && !cancelled->load())
                    model->setEstimate(result);
            });
        });
    });
}

QString ClipModel::outputSummary() const
{
    if (!m_clip)
        return QString();
    if (m_format == ExportFormat::mp4) {
        const MP4Plan plan = MP4Export::plan(*m_clip, m_selection, m_mp4, m_clip->hasAudio);
        return QStringLiteral("%1 × %2 · %3 fps · %4")
            .arg(plan.width)
            .arg(plan.height)
            .arg(plan.fps)
            .arg(EditorText::durationText(plan.duration));
    }
    const GIFPlan plan = GIFPlan::make(*m_clip, m_selection, m_gif.fps, m_gif.width, m_gif.speed);
    return QStringLiteral("%1 × %2 · %3 frames · %4")
        .arg(plan.width)
        .arg(plan.height)
        .arg(plan.frameCount())
        .arg(EditorText::durationText(static_cast<double>(plan.totalDelay()) / 100.0));
}

ClipModel::Product ClipModel::planned(const Work& work)
{
    if (work.format == ExportFormat::mp4) {
        const MP4Plan plan = MP4Export::plan(work.clip, work.selection, work.mp4, work.clip.hasAudio);
        return Product{int(plan.width), int(plan.height), mp4Detail(work.mp4.codec, plan.duration)};
    }
    const GIFPlan plan = GIFPlan::make(work.clip, work.selection, work.gif.fps, work.gif.width, work.gif.speed);
    return Product{plan.width, plan.height, gifDetail(plan.frameCount(), double(plan.totalDelay()) / 100.0)};
}

bool ClipModel::fitIsPossible() const
{
    if (!m_clip || m_format == ExportFormat::gif)
        return true;
    return MP4Export::plan(*m_clip, m_selection, m_mp4, m_clip->hasAudio).fits;
}

ClipModel::Estimator ClipModel::engineEstimator()
{
    return [](const Work& work, const std::atomic_bool* cancel) -> VideoResult<qint64> {
        if (work.format == ExportFormat::mp4)
            return MP4Export::estimate(work.clip, work.selection, work.mp4, cancel);
        const auto estimate = GIFExport::estimate(work.clip, work.selection, work.gif.fps, work.gif.width,
                                                  work.gif.quality, work.gif.dither, work.gif.speed, cancel);
        if (!estimate.ok())
            return estimate.failure();
        return estimate->bytes;
    };
}

} // namespace Loopra
