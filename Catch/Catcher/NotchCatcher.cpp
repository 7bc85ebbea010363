#include "Catch/Catcher/NotchCatcher.h"

#include "Catch/Engine/Promises.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchPlacement.h"
#include "Catch/Windows/DropPasteboard.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchDropView.h"
#include "Catch/Windows/NotchHost.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/Pasteboard/PasteboardType.h"

namespace Catch {
namespace {

using Phase = NotchModel::Phase;

// How long a pause lasts, in seconds.
constexpr double kPauseSeconds = 3600;

} // namespace

NotchCatcher::NotchCatcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                           QString enabledKey, CatcherServices services, QObject* parent)
    : QObject(parent),
      m_provider(std::move(provider)),
      m_settings(std::move(defaults), std::move(enabledKey)),
      m_services(std::move(services)),
      m_motion(NotchSpot{QSizeF(NotchSpot::virtualWidth, 32), false}, m_services.scheduler->clock(),
               m_services.reduceMotion.value_or(NotchMotion::systemReducesMotion())),
      m_jobs(m_services.scheduler),
      m_fill(m_services.scheduler, [this](double value) { m_model.setFill(value); })
{
    m_jobs.givesMemoryBack = true;
    QPointer<NotchCatcher> self(this);
    m_model.reveal = [reveal = m_services.reveal](const QList<QUrl>& files) {
        if (reveal)
            reveal(files);
    };
    m_model.undo = [self] {
        if (self)
            self->undo();
    };
    m_model.mute = [self] {
        if (self)
            self->mute();
    };
    m_model.pause = [self] {
        if (self)
            self->pause();
    };
    m_model.settings = [self] {
        if (!self)
            return;
        self->collapse(false);
        self->m_provider->openSettings();
    };
    m_model.draggingOut = [self] {
        if (self)
            self->m_draggingOut = true;
    };
    // The panel takes the mouse over the island only; the island's size
    // moves with the springs, and the phase decides whether it takes any.
    connect(&m_motion, &NotchMotion::liquidChanged, this, &NotchCatcher::updateMouseThrough);
    connect(&m_model, &NotchModel::phaseChanged, this, &NotchCatcher::updateMouseThrough);
    connect(&m_motion, &NotchMotion::liquidChanged, this, &NotchCatcher::updateShape);
    connect(&m_model, &NotchModel::faceChanged, this, &NotchCatcher::updateShape);
}

NotchCatcher::~NotchCatcher()
{
    m_fill.stop();
    if (m_collapsing)
        m_services.scheduler->cancel(*m_collapsing);
    m_services.global->remove();
    m_services.local->remove();
    m_motion.setHost(nullptr);
    delete m_panel.data();
    delete m_focus.data();
}

// Lifecycle and settings

void NotchCatcher::setEnabled(bool on)
{
    m_settings.setEnabled(on);
    if (on)
        start();
    else
        stop();
}

void NotchCatcher::start()
{
    if (!enabled() || m_monitors > 0)
        return;
    const QString reason = m_services.global->unavailableReason();
    if (!reason.isEmpty()) {
        // Without a view of other programs' drags there is nothing to catch.
        m_unavailable = reason;
        emit unavailable();
        return;
    }
    m_unavailable.clear();
    Promises::tidy();
    // The windows are made now rather than when the first drag comes, so
    // the first island shows as quickly as every later one.
    makeWindows();
    QPointer<NotchCatcher> self(this);
    const auto handler = [self](Event event) {
        if (self)
            self->handle(event);
    };
    for (const auto& monitor : {m_services.global, m_services.local}) {
        if (monitor->install(handler))
            ++m_monitors;
    }
}

void NotchCatcher::stop()
{
    m_services.global->remove();
    m_services.local->remove();
    m_monitors = 0;
    collapse(false);
}

void NotchCatcher::handle(Event event)
{
    const QPointF location = m_services.screens->pointer();
    const Platform::Pasteboard& board = *m_services.pasteboard;
    switch (event) {
    case Event::leftDragged: {
        const bool hasFiles =
            board.types().contains(Platform::PasteboardType::fileURL()) || Promises::present(board);
        if (m_spotter.dragged(board.changeCount(), hasFiles) == DragSpotter::Change::started)
            dragBegan();
        if (m_dragging)
            follow(location);
        break;
    }
    case Event::leftUp:
        // Moves may have been held back to one a frame: the tile that shows
        // lit is the one under the pointer where it really is at the release.
        if (m_dragging && m_model.phase() == Phase::open)
            follow(location);
        if (m_spotter.up() == DragSpotter::Change::ended)
            letGo();
        if (m_draggingOut) {
            m_draggingOut = false;
            collapseAfter(NotchLayout::holdDone);
        }
        break;
    case Event::leftDown:
        m_spotter.down(board.changeCount());
        // A click anywhere but on the done island dismisses it at once.
        if (m_model.phase() == Phase::done && !isOverIsland(location, 4))
            collapse(false);
        break;
    case Event::moved:
        break;
    }
    updateMouseThrough();
}

void NotchCatcher::mute()
{
    // What was frontmost when the drag began, which is what the menu item names.
    if (!m_startedIn || m_startedIn->identifier.isEmpty())
        return;
    m_settings.setMutedApps(m_settings.mutedApps() << m_startedIn->identifier);
    collapse(false);
}

void NotchCatcher::pause()
{
    m_settings.setPausedUntil(m_services.scheduler->clock().now().addSecs(qint64(kPauseSeconds)));
    collapse(false);
}

// Windows

void NotchCatcher::makeWindows()
{
    if (!m_focus) {
        m_focus = new FocusWindow;
        m_focus->winId();
    }
    if (m_panel)
        return;
    auto* dropView = new NotchDropView;
    QWidget* stage = m_services.stage ? m_services.stage(m_model, m_motion) : nullptr;
    m_stage = stage;
    auto* host = new NotchHost(stage, dropView);
    QPointer<NotchCatcher> self(this);
    dropView->moved = [self](const QPointF& point) {
        if (!self || self->m_model.phase() != Phase::open)
            return false;
        self->aim(point);
        return self->m_model.hit(point).has_value();
    };
    dropView->left = [self] {
        if (!self || self->m_model.phase() != Phase::open)
            return;
        self->m_model.setHovered(std::nullopt);
        self->m_model.setWay(std::nullopt);
    };
    dropView->dropped = [self](const QMimeData& data, const QPointF& point) {
        if (!self)
            return false;
        const auto board = DropPasteboard::read(data);
        return self->drop(*board, point);
    };
    m_dropView = dropView;
    m_panel = new NotchPanel(dropView);
    host->setGeometry(dropView->rect());
    m_panel->prepare();
    if (m_services.displayLink)
        m_motion.setHost(m_services.displayLink(m_panel));
    connect(m_panel, &NotchPanel::painted, this, [this] {
        if (!m_awaitingFrame)
            return;
        m_awaitingFrame = false;
        emit panelShown(m_spottedAt.isValid() ? m_spottedAt.nsecsElapsed() / 1e9 : 0.0);
    });
}

void NotchCatcher::fadeFocus(bool in)
{
    if (m_focus)
        m_focus->fade(in);
}

QPointF NotchCatcher::dropPoint(const QPointF& told) const
{
    // The pointer's real place wins when it is over a tile; otherwise (the
    // desktop cannot say where it is) the drop's own point decides.
    const QPointF pointer = islandPoint(m_services.screens->pointer());
    return m_model.hit(pointer) ? pointer : told;
}

QPointF NotchCatcher::islandPoint(const QPointF& screenPoint) const
{
    return NotchPlacement::islandPoint(screenPoint, m_panelFrame);
}

Platform::Scheduler::Ticket NotchCatcher::later(double seconds, std::function<void()> work)
{
    QPointer<NotchCatcher> self(this);
    return m_services.scheduler->after(seconds, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

Platform::Scheduler::Ticket NotchCatcher::laterInSession(double seconds, std::function<void()> work)
{
    const qint64 session = m_session;
    QPointer<NotchCatcher> self(this);
    return m_services.scheduler->after(seconds, [self, session, work = std::move(work)] {
        if (self && self->m_session == session)
            work();
    });
}

} // namespace Catch
