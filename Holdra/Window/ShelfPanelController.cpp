/*
 * Slides the shelf's window in and out at a screen edge, fading it on the way. show picks the
 * screen and builds the window if there is none; show, hide and glide each hand a target frame and
 * opacity to animate, which replaces any slide still running. m_placed holds where the slides last
 * put the window and is where the next one starts. m_turn changes with each show, hide or
 * tearDown, so a delayed hide can tell it has been overtaken. Callbacks hold m_alive weakly and do
 * nothing once the controller is gone.
 */
#include "Holdra/Window/ShelfPanelController.h"

#include "Holdra/Panel/ShelfState.h"
#include "Holdra/Settings/Prefs.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Holdra/Views/ShelfDropView.h"
#include "Holdra/Views/ShelfView.h"
#include "Holdra/Window/ShelfPanel.h"
#include "Platform/Screens/Screens.h"
#include "Platform/Time/Scheduler.h"
#include "Platform/X11/Compositing.h"
#include "Platform/X11/WindowStates.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Host/ToolHost.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace Holdra {

ShelfPanelController::ShelfPanelController(ShelfStore& store, Prefs& prefs, ShelfState& state,
                                           std::shared_ptr<Platform::Screens> screens,
                                           std::shared_ptr<Platform::Scheduler> scheduler, bool animate)
    : m_store(store), m_prefs(prefs), m_state(state), m_screens(std::move(screens)), m_scheduler(std::move(scheduler)),
      m_animate(animate)
{
}

ShelfPanelController::~ShelfPanelController()
{
    *m_alive = false;
    delete m_panel.data();
}

qreal ShelfPanelController::span() const { return ScreenShape::span(*m_screens); }

QRectF ShelfPanelController::frame(const ScreenShape& shape) const
{
    return ScreenShape::windowFrame(shape.visible, m_prefs.edge(), m_prefs.size(), int(m_store.items().size()));
}

QRectF ShelfPanelController::currentFrame() const
{
    return m_panel ? ScreenShape::toQt(QRectF(m_placed), span()) : QRectF();
}

// Moves the window at once and records it, so m_placed and the window agree. Needs a panel.
void ShelfPanelController::place(const QRect& geometry)
{
    m_placed = geometry;
    m_panel->setGeometry(geometry);
}

ShelfPanel* ShelfPanelController::makePanel()
{
    // The actions are handed over here, so they must be set before the first show. onDrop and
    // onKey are looked up at each call and can be set later.
    auto* view = new ShelfView(m_store, m_prefs, m_state, actions, ToolKit::FrostContext());
    auto* drop = new ShelfDropView(view);
    const std::weak_ptr<bool> alive = m_alive;
    drop->onTargeted = [this, alive](bool targeted) {
        if (alive.lock())
            m_state.setDropTargeted(targeted);
    };
    drop->onDrop = [this, alive](const QMimeData& data) { return alive.lock() ? onDrop(data) : false; };
    auto* panel = new ShelfPanel(drop);
    panel->onKey = [this, alive](int key, Qt::KeyboardModifiers modifiers) {
        return alive.lock() ? onKey(key, modifiers) : false;
    };
    ToolKit::Frost::follow(panel);
    ToolKit::ToolHost::adopt(panel, QStringLiteral("holdra"));
    // Makes the native window now, while the panel is still hidden; until then windowHandle()
    // would be null.
    panel->winId();
    Platform::X11::WindowStates::keepAsPanel(panel->windowHandle());
    panel->cutToPlate(!Platform::X11::Compositing::active());
    return panel;
}

void ShelfPanelController::show()
{
    const QList<ScreenShape> shapes = ScreenShape::all(*m_screens);
    const std::optional<ScreenShape> shape = ScreenShape::pick(shapes, ScreenShape::fromQt(m_screens->pointer(), span()));
    // Without a screen to go to, nothing changes, not even the turn.
    if (!shape)
        return;
    if (!m_panel)
        m_panel = makePanel();
    home = shape->frame;
    const QRectF target = frame(*shape);
    // Calls off a hide still waiting: if that hide took turn 5, this makes it 6 and its orderOut
    // leaves the window up.
    ++m_turn;
    // Also true for a panel still sliding out, which starts afresh from its slid-out place at
    // opacity 0. A shown panel skips this and slides on from where it stands.
    if (!m_visible) {
        place(ScreenShape::toQt(ScreenShape::slidOut(target, m_prefs.edge()), span()).toRect());
        m_panel->setWindowOpacity(0);
        m_panel->show();
        m_panel->raise();
    }
    m_visible = true;
    m_state.setShelfVisible(true);
    animate(target, 1, slideInSeconds, true);
}

void ShelfPanelController::hide()
{
    if (!m_visible || !m_panel)
        return;
    // The shelf counts as hidden from here on, while the window itself stays up until orderOut
    // runs at the end of the slide.
    m_visible = false;
    m_state.setShelfVisible(false);
    m_state.setDropTargeted(false);
    const int turn = ++m_turn;
    animate(ScreenShape::slidOut(currentFrame(), m_prefs.edge()), 0, slideOutSeconds, false);
    const std::weak_ptr<bool> alive = m_alive;
    auto orderOut = [this, alive, turn] {
        if (alive.lock() && m_turn == turn && m_panel)
            m_panel->hide();
    };
    if (m_animate)
        m_scheduler->after(slideOutSeconds, orderOut);
    else
        orderOut();
}

void ShelfPanelController::tearDown()
{
    // A hide still waiting finds a newer turn and does nothing. Deleting the panel clears the
    // QPointer, so the next show builds a new one.
    ++m_turn;
    m_visible = false;
    m_state.setShelfVisible(false);
    m_state.setDropTargeted(false);
    if (m_panel) {
        m_panel->hide();
        delete m_panel.data();
    }
}

void ShelfPanelController::glide(const QRectF& frame)
{
    if (!m_panel || frame == currentFrame())
        return;
    // A glide that comes while the shelf still fades in takes the fade over:
    // it goes on to full for a shown shelf, never stays where it was caught.
    animate(frame, m_visible ? 1.0 : m_panel->windowOpacity(), glideSeconds, true);
}

void ShelfPanelController::animate(const QRectF& frame, double opacity, double seconds, bool easeOut)
{
    const QRect geometry = ScreenShape::toQt(frame, span()).toRect();
    if (!m_animate) {
        place(geometry);
        m_panel->setWindowOpacity(opacity);
        return;
    }
    // A child of the panel, so it goes with it, and so the search below finds it among the older
    // groups.
    auto* group = new QParallelAnimationGroup(m_panel);
    auto* move = new QPropertyAnimation(m_panel, "geometry", group);
    // Slides from where the panel was last put: the window's own geometry
    // may for a moment hold what the window manager reported while taking
    // the window in again (openbox: its frame's corner, 0,0).
    move->setStartValue(m_placed);
    move->setEndValue(geometry);
    // Kept up at every step, so a slide cut short hands over the place it had reached: stopped at
    // x 150 on its way from 100 to 200, the next one starts at 150.
    QObject::connect(move, &QPropertyAnimation::valueChanged, m_panel,
                     [this](const QVariant& value) { m_placed = value.toRect(); });
    // Has no start value, so Qt takes the opacity the window has when the fade starts.
    auto* fade = new QPropertyAnimation(m_panel, "windowOpacity", group);
    fade->setEndValue(opacity);
    for (QPropertyAnimation* each : {move, fade}) {
        each->setDuration(int(seconds * 1000));
        each->setEasingCurve(easeOut ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    }
    // A newer slide takes over from an older one.
    for (auto* running : m_panel->findChildren<QParallelAnimationGroup*>(QString(), Qt::FindDirectChildrenOnly))
        if (running != group)
            running->stop(), running->deleteLater();
    // Starts after the older groups have stopped; two at once would both write the geometry and
    // the opacity.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Holdra
