#pragma once

#include "Catch/Catcher/CatcherCore.h"
#include "Catch/Catcher/FillTween.h"
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobOutcome.h"
#include "Catch/Engine/CatchJob.h"
#include "Catch/Engine/PreviewCache.h"
#include "Catch/Panel/NotchModel.h"
#include "Catch/Panel/NotchMotion.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchDropView.h"
#include "Catch/Windows/NotchPanel.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>

namespace Catch {

// The controller behind the panel at the notch. It watches the mouse and the
// drag pasteboard; when files are dragged it ranks what the tools offer for
// them and grows the island out of the notch, follows the pointer, runs the
// job the files are dropped on (off the main thread), shows the result and
// undoes it; the watching, settings and job running it shares with the side
// panel (CatcherCore). Main thread only.
//
// Delayed work or a late answer that belongs to an older session does nothing
// to the new one.
class NotchCatcher : public CatcherCore {
    Q_OBJECT
public:
    NotchCatcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                 QString enabledKey, CatcherServices services = CatcherServices::system(), QObject* parent = nullptr);
    ~NotchCatcher() override;

    bool softFocus() const { return m_settings.softFocus(); }
    void setSoftFocus(bool on) { m_settings.setSoftFocus(on); }
    static bool isMuted(const QString& identifier, const QStringList& in) { return in.contains(identifier); }

    NotchModel& model() { return m_model; }
    NotchMotion& motion() { return m_motion; }
    // The windows, once made (on the first catch).
    NotchPanel* panel() const { return m_panel; }
    FocusWindow* focus() const { return m_focus; }

    bool isDragging() const { return m_dragging; }
    const QList<QUrl>& files() const { return m_files; }
    bool promised() const { return m_promised; }

    // The monitors' common body.
    void handle(Event event) override;
    // Closes the island; pulling tears the drop off towards the pointer.
    void collapse(bool pulling);
    // Opens the island for the files without a drag, lights the first tile
    // after a second and runs its job 0.8 s later.
    void tryOut(const QList<QUrl>& files);
    // A drop on the panel at an island point; whether it was taken.
    bool drop(const Platform::Pasteboard& dragged, const QPointF& at);
    // Reverses the last result.
    void undo() override;

    // The island's rectangle now (its animated size), in panel coordinates.
    QRectF islandRect() const;
    bool isOverIsland(const QPointF& screenPoint, qreal inset) const;

signals:
    // The panel's first frame of a catch reached the screen, this long after
    // the drag was spotted.
    void panelShown(double seconds);

private:
    // The session road.
    void dragBegan();
    void open(const Platform::Screens::Screen& screen, const QList<CatchJob>& jobs,
              const std::optional<Platform::FrontmostApp::App>& startedIn);
    void loadFacts();
    // The desktop's icon for a file that shows only a symbol, drawn here on the main thread.
    static FileFacts withThemeIcon(const FileFacts& facts);
    void follow(const QPointF& screenPoint);
    void reach();
    void resize(double width, double height);
    void aim(const QPointF& at);
    void leave();
    void letGo();
    // After the release: folds the island unless a drop is still on its way.
    void settle(double waited);
    void collapseAfter(double seconds);
    void collapseIfIdle();
    void fold();
    void updateMouseThrough();
    // Without a compositing manager only the island itself may show.
    void updateShape();
    std::optional<Platform::Screens::Screen> screenAt(const QPointF& point) const;

    // Drop, run, result and undo.
    void run(const CatchJob& job, int tile, const QList<QUrl>& files);
    void startWorking(int tile);
    void promisesArrived(const QList<QUrl>& files, const CatchJob& job, int tile);
    void jobEnded(const CatchJob& job, qint64 session, double started, const JobOutcome& outcome);
    void finish(const std::optional<ToolKit::FileJobResult>& result, const QString& title,
                const std::optional<QString>& failure, const JobFootprint& footprint = {}, bool partlyDone = false);
    void showLate(const CatchJob& job, const JobOutcome& outcome);
    void loadResultPicture(const QUrl& file);
    // The end of an undo that ran off the main thread: what could not be put back.
    void undone(qint64 session, const UndoLeft& left, const Picture& picture);

    // The core's hooks: the island collapses; the windows are made before
    // the first catch; the app the drag began in is muted.
    void putAway() override { collapse(false); }
    void beforeWatching() override { makeWindows(); }
    void muteStartedIn() override;

    // The panel with its drop view and stage, and the soft focus; made once.
    void makeWindows();
    void fadeFocus(bool in);
    QPointF islandPoint(const QPointF& screenPoint) const;
    // Where a drop lands on the island, and the place a dragging program's
    // question is answered for: the pointer's real place when it is over a
    // tile, else the place the program told.
    QPointF dropPoint(const QPointF& told) const;
    // Tells the program whose drag is over the island when the island's
    // answer has changed since it last heard one: a tile lit or not.
    void keepSourceInStep();
    // Delayed work on the main thread that does nothing once the catcher is
    // gone or the session has moved on.
    Platform::Scheduler::Ticket laterInSession(double seconds, std::function<void()> work);

    NotchModel m_model;
    NotchMotion m_motion;
    QPointer<NotchPanel> m_panel;
    QPointer<FocusWindow> m_focus;
    QPointer<NotchDropView> m_dropView;
    QPointer<QWidget> m_stage;
    bool m_composited = true;
    QList<QUrl> m_files;
    bool m_promised = false;
    bool m_dragging = false;
    // A drag of another program's is over the island's window: neither its
    // leave nor its drop has come yet.
    bool m_dropAwaited = false;
    // What that program last heard from the panel (a drop taken or not); none
    // while no other program's drag is over it.
    std::optional<bool> m_told;
    std::shared_ptr<PreviewCache> m_previews = std::make_shared<PreviewCache>();
    std::optional<Platform::Scheduler::Ticket> m_collapsing;
    // The application the drag began in: what "Not while I'm in …" mutes.
    std::optional<Platform::FrontmostApp::App> m_startedIn;
    QRectF m_panelFrame;
    FillTween m_fill;
    QElapsedTimer m_spottedAt;
    bool m_awaitingFrame = false;
};

} // namespace Catch
