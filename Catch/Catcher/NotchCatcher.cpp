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

#include <QMimeData>

namespace Catch {
namespace {

using Phase = NotchModel::Phase;

} // namespace

NotchCatcher::NotchCatcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                           QString enabledKey, CatcherServices services, QObject* parent)
    : CatcherCore(std::move(provider), std::move(defaults), std::move(enabledKey), std::move(services), parent),
      m_motion(NotchSpot{QSizeF(NotchSpot::virtualWidth, 32), false}, m_services.scheduler->clock(),
               m_services.reduceMotion.value_or(NotchMotion::systemReducesMotion())),
      m_fill(m_services.scheduler, [this](double value) { m_model.setFill(value); })
{
    m_jobs.givesMemoryBack = true;
    wire(m_model);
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
    cancel(m_collapsing);
    removeMonitors();
    m_motion.setHost(nullptr);
    delete m_panel.data();
    delete m_focus.data();
}

// Mouse

void NotchCatcher::handle(Event event)
{
    const QPointF location = m_services.screens->pointer();
    const DragSpotter::Change change = spot(event);
    switch (event) {
    case Event::leftDragged:
        if (change == DragSpotter::Change::started)
            dragBegan();
        if (m_dragging) {
            follow(location);
            keepSourceInStep();
        }
        break;
    case Event::leftUp:
        // Moves may have been held back to one a frame: the tile that shows
        // lit is the one under the pointer where it really is at the release.
        if (m_dragging && m_model.phase() == Phase::open)
            follow(location);
        if (change == DragSpotter::Change::ended)
            letGo();
        if (m_draggingOut) {
            m_draggingOut = false;
            collapseAfter(NotchLayout::holdDone);
        }
        break;
    case Event::leftDown:
        // A click anywhere but on the done island dismisses it at once.
        if (m_model.phase() == Phase::done && !isOverIsland(location, 4))
            collapse(false);
        break;
    case Event::moved:
        break;
    }
    updateMouseThrough();
}

void NotchCatcher::muteStartedIn()
{
    // What was frontmost when the drag began, which is what the menu item names.
    if (!m_startedIn || m_startedIn->identifier.isEmpty())
        return;
    m_settings.setMutedApps(m_settings.mutedApps() << m_startedIn->identifier);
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
        if (!self)
            return false;
        // The answer goes to the program as it is given.
        self->m_told = false;
        if (self->m_model.phase() != Phase::open)
            return false;
        self->m_dropAwaited = true;
        // The program names where its pointer was when it asked, which on a
        // busy machine may be well behind: the island lights, and answers
        // for, where the pointer is now.
        const QPointF at = self->dropPoint(point);
        self->aim(at);
        self->m_told = self->m_model.hit(at).has_value();
        return *self->m_told;
    };
    dropView->left = [self] {
        if (!self)
            return;
        self->m_dropAwaited = false;
        self->m_told.reset();
        if (self->m_model.phase() != Phase::open)
            return;
        self->m_model.setHovered(std::nullopt);
        self->m_model.setWay(std::nullopt);
    };
    dropView->dropped = [self](const QMimeData& data, const QPointF& point) {
        if (!self)
            return false;
        self->m_dropAwaited = false;
        self->m_told.reset();
        const auto board = DropPasteboard::read(data);
        // A promised file comes from the drag itself, which knows how to ask for it.
        const auto& drag = self->m_services.pasteboard;
        if (Platform::Pasteboard::fileURLs(*board).isEmpty() && data.hasFormat(Platform::PasteboardType::directSave()) &&
            drag && Promises::present(*drag))
            return self->drop(*drag, point);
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

void NotchCatcher::keepSourceInStep()
{
    if (!m_told || !m_panel || !m_services.dropAnswer)
        return;
    // A program asks again only when its pointer moves after an answer. The
    // island follows the pointer on its own meanwhile, so when it lights a
    // tile, or puts one out, the program hears so at once: it lets go on
    // what the island shows, whenever its last question was.
    const bool takes = m_model.phase() == Phase::open && m_model.hovered().has_value();
    if (takes == *m_told)
        return;
    m_told = takes;
    m_services.dropAnswer->tell(*m_panel, takes);
}

QPointF NotchCatcher::islandPoint(const QPointF& screenPoint) const
{
    return NotchPlacement::islandPoint(screenPoint, m_panelFrame);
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
