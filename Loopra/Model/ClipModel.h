#pragma once

#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/Model/ExportFormat.h"
#include "Loopra/Model/ExportState.h"
#include "Loopra/Model/StagedState.h"
#include "Loopra/Model/SizeEstimate.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/CropPreset.h"
#include "Loopra/Video/MP4Settings.h"
#include "Loopra/Video/Selection.h"
#include "Loopra/Video/VideoResult.h"

#include "Platform/Media/MediaPlayer.h"
#include "Platform/Time/Scheduler.h"
#include "ToolKit/Settings/DefaultsStore.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Loopra {

// The one model behind the video editor: the loaded clip, the selection
// (trim range and crop), playback of the selection, the export settings, the
// live size estimate and the export run. Main thread only; work elsewhere
// (loading, thumbnails, measuring, exporting) comes back to the main thread
// through the scheduler and is dropped when the model is gone or the work
// was cancelled.
class ClipModel : public QObject {
    Q_OBJECT
public:
    // What a size estimate or an export works on, taken when it starts.
    struct Work {
        Clip clip;
        Selection selection;
        ExportFormat format = ExportFormat::gif;
        GIFSettings gif;
        MP4Settings mp4;
    };
    // What an export made in its file: the outcome without place and size.
    struct Product {
        int width = 0;
        int height = 0;
        QString detail;
    };
    using Progress = std::function<void(double)>;
    // Blocking; run on a worker thread. Each takes the cancel flag.
    using Estimator = std::function<VideoResult<qint64>(const Work&, const std::atomic_bool*)>;
    using Exporter =
        std::function<VideoResult<Product>(const Work&, const QString& to, const Progress&, const std::atomic_bool*)>;

    // What the model works with; anything left empty is the program's own
    // (the FFmpeg player, the main-thread scheduler, the engines).
    struct Services {
        std::unique_ptr<Platform::MediaPlayer> player;
        Platform::Scheduler* scheduler = nullptr;
        Estimator estimator;
        Exporter exporter;
    };

    static constexpr double estimateDelay = 0.3;
    static constexpr double loopGuard = 0.15;
    static constexpr double shutdownWait = 5.0;

    ClipModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, bool persist, Services services,
              QObject* parent = nullptr);
    // With the program's own services.
    ClipModel(std::shared_ptr<ToolKit::DefaultsStore> defaults, bool persist);
    ~ClipModel() override;

    // Published fields.
    const std::optional<Clip>& clip() const { return m_clip; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& problem() const { return m_problem; }
    const QList<QImage>& thumbnails() const { return m_thumbnails; }  // a null picture: not there yet
    const QImage& poster() const { return m_poster; }
    const Selection& selection() const { return m_selection; }
    double playhead() const { return m_playhead; }
    TrimHandle activeHandle() const { return m_activeHandle; }
    CropPreset cropPreset() const { return m_cropPreset; }
    bool isPlaying() const { return m_isPlaying; }
    bool loops() const { return m_loops; }
    ExportFormat format() const { return m_format; }
    const GIFSettings& gif() const { return m_gif; }
    const MP4Settings& mp4() const { return m_mp4; }
    const SizeEstimate& estimate() const { return m_estimate; }
    const ExportState& exportState() const { return m_export; }

    Platform::MediaPlayer& player() { return *m_player; }
    // The scheduler the model's delays run on; the editor's views time theirs on it too.
    Platform::Scheduler& scheduler() const { return *m_scheduler; }
    bool persists() const { return m_persist; }
    bool isShutDown() const { return m_isShutDown; }

    // Settings.
    void setFormat(ExportFormat format);
    void setGIF(const GIFSettings& settings);
    void setMP4(const MP4Settings& settings);
    void setLoops(bool loops);
    void saveSettings();
    void applyMute();
    double playbackRate() const;
    void shutdown();
    // A still for the preview's picture mode; the model never sets one itself.
    void setPoster(const QImage& poster);
    // Writes sample state straight into the published fields, in the order
    // clip, problem, poster, thumbnails, selection, crop preset, playhead,
    // active handle, estimate, export; no work is started.
    void stage(const StagedState& state);

    // Opening and playback.
    void open(const QUrl& url);
    // Installs a loaded clip as open() does when its load ends.
    void didLoad(const Clip& clip);
    void togglePlay();
    void play();
    void seek(double seconds);
    // How many pictures of the clip's shape, 54 points high, fill 700 points: 6...30.
    static int thumbnailCount(const QSizeF& orientedSize);

    // Selection and crop.
    void setStart(double seconds);
    void setEnd(double seconds);
    void setEndHere();
    void nudge(int frames);
    double minimumLength() const;
    void setCrop(const QRectF& unitRect);
    void setCropPreset(CropPreset preset);
    QRectF cropPixels() const;
    // Whether a unit rectangle counts as the whole frame.
    static bool isWholeFrame(const QRectF& unitRect);

    // Estimate and summaries.
    void restartEstimate();
    QString outputSummary() const;
    bool fitIsPossible() const;

    // Export.
    QString suggestedName() const;
    void startExport(const QUrl& destination);
    void cancelExport();
    void cancelExportAndWait();
    // The progress meter's delivery: taken only while an export runs.
    void exportProgressed(double progress);
    // The words for a destination that is the clip's own file.
    static QString ownFileMessage();
    // The result card's line for a GIF and an MP4.
    static QString gifDetail(int storedFrames, double duration);
    static QString mp4Detail(MP4Settings::Codec codec, double duration);
    // What an export of a piece of work makes as planned, before anything is
    // written: the picture's size and the result card's line.
    static Product planned(const Work& work);

    // The program's engines.
    static Estimator engineEstimator();
    static Exporter engineExporter();

signals:
    void clipChanged();
    void isLoadingChanged();
    void problemChanged();
    void thumbnailsChanged();
    void posterChanged();
    void selectionChanged();
    void playheadChanged();
    void activeHandleChanged();
    void cropPresetChanged();
    void isPlayingChanged();
    void loopsChanged();
    void formatChanged();
    void gifChanged();
    void mp4Changed();
    void estimateChanged();
    void exportChanged();
    // After any of the above.
    void changed();

private:
    using Flag = std::shared_ptr<std::atomic_bool>;

    void restoreSettings();
    void afterSettingsChange();
    void loadFailed(const QString& reason, const QUrl& url);
    void makeThumbnails(const Clip& clip);
    void playerTimeChanged(double seconds);
    void reachedSelectionEnd();
    void movePlayer(double seconds, bool play);
    void seekFinished(bool play);
    void pausePlayback();
    void cancelEstimate();
    static void raise(const Flag& flag);

    void setClip(std::optional<Clip> clip);
    void setIsLoading(bool value);
    void setProblem(std::optional<QString> value);
    void setSelection(const Selection& value);
    void setPlayhead(double value);
    void setActiveHandle(TrimHandle value);
    void setCropPresetField(CropPreset value);
    void setIsPlaying(bool value);
    void setEstimate(const SizeEstimate& value);
    void setExport(const ExportState& value);

    std::shared_ptr<ToolKit::DefaultsStore> m_defaults;
    const bool m_persist;
    std::unique_ptr<Platform::MediaPlayer> m_player;
    Platform::Scheduler* m_scheduler;
    Estimator m_estimator;
    Exporter m_exporter;

    std::optional<Clip> m_clip;
    bool m_isLoading = false;
    std::optional<QString> m_problem;
    QList<QImage> m_thumbnails;
    QImage m_poster;
    Selection m_selection;
    double m_playhead = 0;
    TrimHandle m_activeHandle = TrimHandle::playhead;
    CropPreset m_cropPreset = CropPreset::original;
    bool m_isPlaying = false;
    bool m_loops = true;
    ExportFormat m_format = ExportFormat::gif;
    GIFSettings m_gif;
    MP4Settings m_mp4;
    SizeEstimate m_estimate;
    ExportState m_export;

    bool m_isShutDown = false;
    Flag m_loadTask;
    Flag m_thumbnailTask;
    Flag m_estimateTask;
    Platform::Scheduler::Ticket m_estimateTicket = 0;
    Flag m_exportTask;
    // Set once the export's work has begun: one still queued behind other
    // long work is never waited for.
    Flag m_exportBegun;
    std::shared_ptr<QSemaphore> m_exportFinished;
    double m_lastLoop = -1e18;
    bool m_seekInFlight = false;
    std::optional<double> m_seekWaiting;
    std::optional<ExportFormat> m_lastEstimatedFormat;
};

} // namespace Loopra
