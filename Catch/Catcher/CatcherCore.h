#pragma once

#include "Catch/Catcher/CatcherActions.h"
#include "Catch/Catcher/CatcherServices.h"
#include "Catch/Catcher/CatcherSettings.h"
#include "Catch/Catcher/JobOutcome.h"
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/CatchProvider.h"
#include "Catch/Engine/DragSpotter.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace Catch {

// What both faces of the catcher (the notch and the side panel) do the same
// way: watch every program's mouse and the drag pasteboard while catching is
// on, keep the settings, spot a drag of files and say whether it is caught,
// rank what the tools offer for the files, hand a dropped job to its tool or
// run it off the main thread, keep its result for undo, and wire the actions
// of the face's views. How a face shows all this is its own. Main thread only.
//
// Every catch is a session: the counter goes up for each, and an outcome
// carries the session it began in.
class CatcherCore : public QObject {
    Q_OBJECT
public:
    using Event = Platform::MouseMonitor::Event;

    // Installs the mouse monitors when catching is on and none are
    // installed; on a desktop that cannot be watched (Wayland) nothing is
    // installed and unavailableReason() says why.
    void start();
    // Removes the monitors and puts the face away.
    void stop();
    bool isStarted() const { return m_monitors > 0; }
    int monitors() const { return m_monitors; }
    QString unavailableReason() const { return m_unavailable; }

    // Settings, read from the store on every use. Setting catching on
    // starts it, off stops it.
    bool enabled() const { return m_settings.enabled(); }
    void setEnabled(bool on);
    QStringList mutedApps() const { return m_settings.mutedApps(); }
    void setMutedApps(const QStringList& identifiers) { m_settings.setMutedApps(identifiers); }
    std::optional<QDateTime> pausedUntil() const { return m_settings.pausedUntil(); }
    void setPausedUntil(const std::optional<QDateTime>& until) { m_settings.setPausedUntil(until); }

    qint64 session() const { return m_session; }
    // The result undo would reverse.
    const std::optional<ToolKit::FileJobResult>& lastResult() const { return m_jobs.lastResult(); }

    // The monitors' common body.
    virtual void handle(Event event) = 0;

signals:
    // Catching could not start on this desktop (the reason is in unavailableReason()).
    void unavailable();
    // A short message for the host to show: a job, or its undo, finished
    // after its face had moved on, while another catch was on screen.
    void note(const QString& text);

protected:
    CatcherCore(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                QString enabledKey, CatcherServices services, QObject* parent);

    // Puts the face away: the island folds into the notch, the panel slides out.
    virtual void putAway() = 0;
    // Just before the monitors go in.
    virtual void beforeWatching() {}
    // Reverses the last result, the face's way.
    virtual void undo() = 0;
    // Mutes the app the drag began in.
    virtual void muteStartedIn() = 0;

    // Takes the monitors out; a face does so first thing when it goes.
    void removeMonitors();

    // Feeds the drag spotter with a mouse event: what it saw change.
    DragSpotter::Change spot(Event event);
    // Whether a drag that begins now is left alone: catching is paused, or
    // the app in front is muted.
    bool quietFor(const std::optional<Platform::FrontmostApp::App>& frontmost) const;
    // The files on the drag's pasteboard: its own, or stand-ins for the
    // files another program only promised (then promised is true).
    struct Dragged {
        QList<QUrl> files;
        bool promised = false;
    };
    Dragged dragged() const;
    // What the tools offer for the files, best first; nothing for no files.
    QList<CatchJob> rank(const QList<QUrl>& files) const;

    // Tells the job's tool that the pointer rests on its tile.
    void nearJob(const CatchJob& job);
    // Hands the job the files: a job whose tool has gone is not run; one
    // its tool does not offer for these files is not run either, and ended
    // gets its failure, later, as it would a job's; one that opens its tool
    // puts the face away and opens it with the files; any other runs off the
    // main thread, and ended gets the session it began in and its outcome
    // (nothing once the catcher has gone).
    enum class Handed { gone, opened, running };
    using Ended = std::function<void(qint64 session, const JobOutcome& outcome)>;
    Handed handOver(const CatchJob& job, const QList<QUrl>& files, Ended ended);
    // Waits for the files another program promised on the pasteboard;
    // arrived gets them (none when they did not come), unless the catcher
    // has gone.
    void receivePromised(const Platform::Pasteboard& board, std::function<void(const QList<QUrl>&)> arrived);

    // Sets the actions of the face's views to this catcher's; each does
    // nothing once the catcher has gone.
    void wire(CatcherActions& actions);
    // An action that calls the catcher's own (the face's, when it is virtual)
    // while the catcher is there.
    std::function<void()> calling(void (CatcherCore::*action)());
    void pauseForAnHour();
    void goToSettings();

    // Work later on the main thread that does nothing once the catcher has gone.
    Platform::Scheduler::Ticket later(double seconds, std::function<void()> work);
    // Cancels the work, if any, and forgets it.
    void cancel(std::optional<Platform::Scheduler::Ticket>& ticket);

    std::shared_ptr<CatchProvider> m_provider;
    CatcherSettings m_settings;
    CatcherServices m_services;
    // Runs the dropped jobs and keeps the last result for undo.
    JobRunner m_jobs;
    qint64 m_session = 0;
    // A result is being dragged out of the done face.
    bool m_draggingOut = false;

private:
    // Whether the job's tool offers it for the files.
    bool offers(const CatchJob& job, const QList<QUrl>& files) const;
    // Why the job is not for the files, or none when it is.
    std::optional<QString> notOfferedFor(const CatchJob& job, const QList<QUrl>& files) const;

    int m_monitors = 0;
    QString m_unavailable;
    DragSpotter m_spotter;
};

} // namespace Catch
