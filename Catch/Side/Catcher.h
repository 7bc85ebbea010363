#pragma once

#include "Catch/Catcher/CatcherCore.h"
#include "Catch/Catcher/JobOutcome.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Side/CatchModel.h"
#include "ToolKit/Host/ChipNote.h"
#include "ToolKit/Jobs/FileJobResult.h"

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
// "Undo"; a tool's note to the user shows in the same panel. The watching,
// settings and job running it shares with the notch (CatcherCore). Main
// thread only.
//
// An outcome that arrives after a newer catch began never changes the newer
// one's stage (it still becomes the last result, so undo reaches it).
class Catcher : public CatcherCore {
    Q_OBJECT
public:
    Catcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
            QString enabledKey, CatcherServices services = CatcherServices::system(), QObject* parent = nullptr);
    ~Catcher() override;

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

    // The look, read from the store on every use.
    CatchLook look() const { return m_settings.look(); }
    void setLook(CatchLook look);

    // The windows, once made.
    CatchPanel* panel() const { return m_panel; }
    CatchView* view() const { return m_view; }
    CatchStage* stage() const { return m_stage; }
    // Where the panel was last placed, in the desktop's frame.
    QRectF panelFrame() const { return m_frame; }
    int waitingNotes() const { return int(m_waitingNotes.size()); }

    // The monitors' common body.
    void handle(Event event) override;

private:
    // Presence.
    void dragBegan();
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
    void undo() override;
    // An undo's end: the undone card when the panel still shows the undo at
    // work (`shownHere`: it showed the result undone), else a note of what
    // could not be undone.
    void undone(qint64 session, bool shownHere, const UndoLeft& left);
    void fail(const QString& message, double linger);

    // The core's hooks: the panel hides; the app the drag began in is muted.
    void putAway() override { hide(); }
    void muteStartedIn() override;

    void makePanel();

    // How far around the cards a drop is taken (and the mouse is the panel's).
    static constexpr qreal acceptMargin = 14;

    CatchModel m_model;
    QPointer<CatchPanel> m_panel;
    CatchView* m_view = nullptr;
    CatchStage* m_stage = nullptr;
    std::optional<Platform::Scheduler::Ticket> m_leaving;
    std::optional<Platform::Scheduler::Ticket> m_appearing;
    QList<ToolKit::ChipNote> m_waitingNotes;
    QRectF m_frame;
    bool m_composited = true;
};

} // namespace Catch
