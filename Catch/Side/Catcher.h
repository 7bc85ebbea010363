#pragma once

#include "Catch/Catcher/CatcherServices.h"
#include "Catch/Catcher/CatcherSettings.h"
#include "Catch/Catcher/JobOutcome.h"
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchProvider.h"
#include "Catch/Engine/DragSpotter.h"
#include "Catch/Side/CatchModel.h"
#include "ToolKit/Host/ChipNote.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>

namespace Catch {

class CatchPanel;
class CatchStage;
class CatchView;

// The side-panel catcher: a second face of the catcher for hosts that want
// it. It watches the mouse and the drag pasteboard as the notch catcher
// does; shortly after a file drag is spotted a panel slides in at the side
// of the screen holding out the best jobs beside the character; a drop on a
// job runs it (off the main thread), the result shows with "Show me" and
// "Undo"; a tool's note to the user shows in the same panel. Main thread only.
//
// Every catch is a session: an outcome that arrives after a newer catch
// began never changes the newer one's stage (it still becomes the last
// result, so undo reaches it).
class Catcher : public QObject {
    Q_OBJECT
public:
    using Event = Platform::MouseMonitor::Event;

    Catcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
            QString enabledKey, CatcherServices services = CatcherServices::system(), QObject* parent = nullptr);
    ~Catcher() override;

    // Installs the mouse monitors when catching is on and none are
    // installed; on a desktop that cannot be watched (Wayland) nothing is
    // installed and unavailableReason() says why.
    void start();
    // Removes the monitors and hides the panel.
    void stop();
    bool isStarted() const { return m_monitors > 0; }
    QString unavailableReason() const { return m_unavailable; }

    // Shows the panel for the files without a drag, lights the first spot
    // after 0.6 s and runs its job 0.5 s later.
    void tryOut(const QList<QUrl>& files);
    // Shows a tool's note now, or after the panel has gone when it is up.
    void show(const ToolKit::ChipNote& note);

    // The file URLs on a pasteboard.
    static QList<QUrl> fileURLs(const Platform::Pasteboard& on);

    CatchModel& model() { return m_model; }
    // Seconds from spotting a file drag to the panel coming in.
    double delay = 0.22;

    // Settings, read from the store on every use.
    bool enabled() const { return m_settings.enabled(); }
    void setEnabled(bool on);
    CatchLook look() const { return m_settings.look(); }
    void setLook(CatchLook look);
    QStringList mutedApps() const { return m_settings.mutedApps(); }
    void setMutedApps(const QStringList& identifiers) { m_settings.setMutedApps(identifiers); }
    std::optional<QDateTime> pausedUntil() const { return m_settings.pausedUntil(); }
    void setPausedUntil(const std::optional<QDateTime>& until) { m_settings.setPausedUntil(until); }

    // The windows, once made.
    CatchPanel* panel() const { return m_panel; }
    CatchView* view() const { return m_view; }
    CatchStage* stage() const { return m_stage; }
    // Where the panel was last placed, in the desktop's frame.
    QRectF panelFrame() const { return m_frame; }
    qint64 session() const { return m_session; }
    const std::optional<ToolKit::FileJobResult>& lastResult() const { return m_jobs.lastResult(); }
    int waitingNotes() const { return int(m_waitingNotes.size()); }

    // The monitors' common body.
    void handle(Event event);

signals:
    // Catching could not start on this desktop (the reason is in unavailableReason()).
    void unavailable();

private:
    // Presence.
    void dragBegan();
    QList<CatchJob> rank(const QList<QUrl>& files) const;
    void appear(const QList<QUrl>& files, const QList<CatchJob>& jobs);
    void fill(const QList<QUrl>& files, const QList<CatchJob>& jobs);
    void present();
    void place(const QPointF& pointer);
    void hide();
    void finishHiding();
    void letGo();
    void hideIfIdle();
    void leave(double seconds);
    void lingerOrHide();
    void track(const QPointF& p);
    void storeFrames(const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content);
    void updateMouseRegion();
    // Without a compositing manager only the cards themselves may show.
    void updateShape();
    QPointF panelPoint(const QPointF& screenPoint) const;
    bool pointerOverPanel() const;

    // The catch road.
    bool accepts(const QPointF& p) const;
    void entered();
    bool dropped(const Platform::Pasteboard& board);
    void take(const QList<QUrl>& files, const std::optional<CatchJob>& aimed);
    void promisesArrived(const QList<QUrl>& files, const std::optional<CatchJob>& aimed);
    void run(const CatchJob& job);
    void jobEnded(qint64 session, const JobOutcome& outcome);
    void undo();
    void fail(const QString& message, double linger);

    // The model's settings actions.
    void muteStartedIn();
    void pauseForAnHour();
    void goToSettings();

    void makePanel();
    Platform::Scheduler::Ticket later(double seconds, std::function<void()> work);
    void cancel(std::optional<Platform::Scheduler::Ticket>& ticket);

    // How far around the cards a drop is taken (and the mouse is the panel's).
    static constexpr qreal acceptMargin = 14;

    std::shared_ptr<CatchProvider> m_provider;
    CatcherSettings m_settings;
    CatcherServices m_services;
    CatchModel m_model;
    QPointer<CatchPanel> m_panel;
    CatchView* m_view = nullptr;
    CatchStage* m_stage = nullptr;
    int m_monitors = 0;
    QString m_unavailable;
    DragSpotter m_spotter;
    std::optional<Platform::Scheduler::Ticket> m_leaving;
    std::optional<Platform::Scheduler::Ticket> m_appearing;
    QList<ToolKit::ChipNote> m_waitingNotes;
    bool m_dragOutActive = false;
    // Runs the dropped jobs and keeps the last result for undo.
    JobRunner m_jobs;
    QRectF m_frame;
    qint64 m_session = 0;
    bool m_composited = true;
};

} // namespace Catch
