#pragma once

#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchProvider.h"
#include "Catch/Engine/Picture.h"
#include "Catch/Panel/FilmClock.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Catch/Panel/NotchSpot.h"
#include "Platform/Time/Clock.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QFuture>
#include <QObject>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Catch {

// The catcher's scripted double for the promotional film: it plays the
// catcher's road (pick up, reach, open, aim, drop, work, done, pull out,
// fold) with the same geometry and tile choice, driven by the film's calls
// and by film time instead of the mouse and the wall clock. Real jobs run.
// Main thread only.
//
// Waiting for worker results (file facts, the job, the made file's picture)
// keeps the main event loop turning; film time does not move meanwhile.
class NotchDirector : public QObject {
    Q_OBJECT
public:
    struct Happening {
        double time = 0;
        QString what;  // "open", "aim", "fold", "drop", "done", "pull"
        friend bool operator==(const Happening&, const Happening&) = default;
    };

    NotchDirector(std::shared_ptr<CatchProvider> provider, const NotchSpot& notch, QObject* parent = nullptr);
    ~NotchDirector() override;

    NotchModel& model() { return m_model; }
    const NotchModel& model() const { return m_model; }
    NotchMotion& motion() { return *m_motion; }
    FilmClock& film() { return m_film; }
    double now() const { return m_now; }
    const QList<Happening>& happenings() const { return m_happenings; }
    const std::optional<ToolKit::FileJobResult>& lastResult() const { return m_lastResult; }
    // Seconds of filling before a job's result is collected.
    double fillTime() const { return m_fillTime; }
    void setFillTime(double seconds) { m_fillTime = seconds; }
    // How long a job's result is waited for (120 s by default), counted on
    // the clock given (the machine's by default), which must outlive the director.
    void setJobLimit(std::chrono::milliseconds limit, const Platform::Clock& clock = Platform::Clock::system())
    {
        m_jobLimit = limit;
        m_jobClock = &clock;
    }
    // The id of a job that was still running when its wait ran out; the
    // film cannot go on after it. None while every job has come back.
    const std::optional<QString>& stuckJob() const { return m_stuckJob; }
    // Whether the film stands still, waiting for its job to come back. Any
    // thread may ask: the one that holds the job sees when to let it go.
    bool waitsForJob() const { return m_waitsForJob.load(); }

    // Plays the film up to a time, in steps of at most 1/480 s.
    void advance(double to);
    // Prepares the tiles and facts for the files and rests the panel at the notch.
    void pickUp(const QList<QUrl>& files);
    // The pointer's position, in panel coordinates.
    void follow(const QPointF& point);
    // Lets go at a point: the small frame where the file lands in its tile, or none.
    std::optional<QRectF> letGo(const QPointF& point);
    // Drags the result out of the done face to a point.
    void pullOut(const QPointF& point);
    // Folds the panel back to the notch.
    void collapse();
    // The frame of the tile (way false) or way (way true) that carries a job.
    std::optional<QRectF> spot(const QString& jobId, bool way) const;
    // The eased strength of the focus window, 0 to 1, at the clock's time.
    double focus();

    // Runs an action once film time has moved on by the given seconds (inside
    // advance); actions due at one time run in the order they were queued.
    void after(double seconds, std::function<void()> action);

private:
    struct Queued {
        double time;
        qint64 order;
        std::function<void()> run;
    };

    void reach();
    void leave();
    void fold();
    void aim(const QPointF& point);
    void startWork(const CatchJob& job, int tile);
    void collectWork();
    void finish(const std::optional<ToolKit::FileJobResult>& result, const QString& title, const Picture& picture);
    void happened(const QString& what);
    void move(NotchMotion::Key key, double target, double response, double damping);

    std::shared_ptr<CatchProvider> m_provider;
    NotchModel m_model;
    std::unique_ptr<NotchMotion> m_motion;
    FilmClock m_film;
    QList<QUrl> m_files;
    QList<Queued> m_queue;
    qint64 m_queued = 0;
    double m_now = 0;
    QList<Happening> m_happenings;
    bool m_focusOn = false;
    QFuture<std::optional<ToolKit::FileJobResult>> m_work;
    bool m_hasWork = false;
    double m_workStarted = 0;
    std::optional<CatchJob> m_workJob;
    bool m_waitingForWork = false;
    std::atomic<bool> m_waitsForJob = false;
    double m_fillTime = 0.9;
    std::chrono::milliseconds m_jobLimit{120000};
    const Platform::Clock* m_jobClock = &Platform::Clock::system();
    std::optional<QString> m_stuckJob;
    std::optional<ToolKit::FileJobResult> m_lastResult;
};

} // namespace Catch
