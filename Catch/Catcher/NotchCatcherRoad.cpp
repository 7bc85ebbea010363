#include "Catch/Catcher/NotchCatcher.h"

#include "Catch/Engine/NotchChoice.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchPlacement.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Thumbnails/FileIcons.h"
#include "Platform/X11/Compositing.h"


#include <cmath>

// The notch catcher's session road: a drag is spotted, the island opens out
// of the notch, follows the pointer and folds away again.

namespace Catch {
namespace {

using Key = NotchMotion::Key;
using Phase = NotchModel::Phase;

// Delays of the road, in seconds.
constexpr double kDeal = 0.11;
constexpr double kResizeHeight = 0.045;
constexpr double kFoldWidth = 0.03;
constexpr double kSettle = 0.35;
// How long after the release a drop still on its way keeps the island open.
constexpr double kDropWait = 3.0;
constexpr double kHide = 0.6;
constexpr double kLinger = 1.5;
constexpr double kTryOutAim = 1.0;
constexpr double kTryOutRun = 0.8;

// How far the pointer may go beyond the open island before it folds, and
// the drop's lowest point when it is torn off.
constexpr qreal kReach = 80;
constexpr qreal kPullDepth = 122;

bool beforeWork(Phase phase) { return phase == Phase::idle || phase == Phase::sensing || phase == Phase::open; }

NotchSpot notchOf(const Platform::Screens::Screen& screen)
{
    NotchSpot::ScreenTop top;
    top.width = screen.frame.width();
    top.statusBar = Platform::Screens::topBar(screen);
    return NotchSpot::measure(top);
}

} // namespace

void NotchCatcher::dragBegan()
{
    m_spottedAt.start();
    // Whatever an earlier drag heard is no part of this one.
    m_told.reset();
    if (m_draggingOut && m_model.phase() == Phase::done) {
        collapse(true);
        return;
    }
    if (m_model.phase() == Phase::working)
        return;
    const auto frontmost = m_services.frontmost->current();
    if (quietFor(frontmost))
        return;

    const Dragged dragged = this->dragged();
    m_promised = dragged.promised;
    m_files = dragged.files;
    if (m_files.isEmpty())
        return;

    const QList<CatchJob> ranked = rank(m_files);
    if (ranked.isEmpty())
        return;

    ++m_session;
    cancel(m_collapsing);
    const auto screen = screenAt(m_services.screens->pointer());
    if (!screen)
        return;
    open(*screen, ranked, frontmost);
    m_dragging = true;
    if (!m_promised)
        loadFacts();
}

void NotchCatcher::open(const Platform::Screens::Screen& screen, const QList<CatchJob>& jobs,
                        const std::optional<Platform::FrontmostApp::App>& startedIn)
{
    makeWindows();
    const NotchSpot notch = notchOf(screen);
    m_startedIn = startedIn;
    m_model.startCatch(notch, FileFacts::quick(m_files, m_promised), NotchChoice::pick(jobs, NotchLayout::choices),
                       startedIn ? std::optional<QString>(startedIn->name) : std::nullopt);
    m_motion.place(notch.size.width(), notch.size.height(),
                   NotchMath::Drop{NotchLayout::center, notch.size.height(), 0});
    m_panelFrame = NotchPlacement::panelFrame(screen.frame);
    m_panel->place(m_panelFrame);
    m_composited = Platform::X11::Compositing::active();
    updateShape();
    m_panel->setMouseRegion({});
    m_awaitingFrame = true;
    m_panel->orderFront();
    // A new catch: draw it afresh rather than show what the panel held last.
    m_panel->update();
    m_focus->place(screen.frame);
}

void NotchCatcher::loadFacts()
{
    const qint64 session = m_session;
    const QList<QUrl> files = m_files;
    const FileFacts quick = m_model.facts();
    QPointer<NotchCatcher> self(this);
    auto scheduler = m_services.scheduler;
    auto load = m_services.loadFacts;
    auto addCutout = m_services.addCutout;
    auto previews = m_previews;
    if (!load)
        return;
    const auto show = [self, scheduler, session](const FileFacts& facts) {
        scheduler->post([self, facts, session] {
            // A load for an older catch is dropped.
            if (self && self->m_session == session)
                self->m_model.setFacts(withThemeIcon(facts));
        });
    };
    (void)Platform::PromptTask::run([show, load, addCutout, previews, files, quick] {
        // One decode per photo serves every tile, and a photo caught again
        // comes from the catch's own cache.
        if (const auto kept = previews->find(files)) {
            show(*kept);
            return;
        }
        const FileFacts facts = load(files, quick);
        show(facts);
        // The tiles show the picture while the slow cut-out is worked out.
        const FileFacts full = addCutout && facts.isImage && facts.picture ? addCutout(facts) : facts;
        previews->keep(files, full);
        if (full.cutout != facts.cutout)
            show(full);
    });
}

FileFacts NotchCatcher::withThemeIcon(const FileFacts& facts)
{
    if (facts.iconNames.isEmpty())
        return facts;
    const QImage themed = Platform::FileIcons::themed(facts.iconNames, FileFacts::photoSide / 2);
    if (themed.isNull())
        return facts;
    FileFacts with = facts;
    with.picture = std::make_shared<const QImage>(themed);
    with.iconNames.clear();
    return with;
}

void NotchCatcher::follow(const QPointF& screenPoint)
{
    const QPointF p = islandPoint(screenPoint);
    const NotchSpot notch = m_model.notch();
    switch (m_model.phase()) {
    case Phase::open: {
        const QRectF around = NotchMath::island(NotchLayout::open).adjusted(-kReach, -kReach, kReach, kReach);
        if (Platform::HalfOpen::contains(around, p))
            aim(p);
        else
            leave();
        return;
    }
    case Phase::working:
    case Phase::done:
        return;
    case Phase::idle:
    case Phase::sensing:
        break;
    }
    if (NotchMath::inZone(p, notch)) {
        reach();
        return;
    }
    const NotchMath::Drop drop = NotchMath::drop(p, notch);
    if (drop.r > 0) {
        m_motion.move(Key::dx, drop.x, 0.32, 0.55);
        m_motion.move(Key::dy, drop.y, 0.30, 0.50);
        m_motion.move(Key::dr, drop.r, 0.28, 0.55);
        m_model.setPhase(Phase::sensing);
    } else if (m_model.phase() == Phase::sensing) {
        m_motion.move(Key::dr, 0, 0.24, 0.9);
        m_model.setPhase(Phase::idle);
    }
}

void NotchCatcher::reach()
{
    const qreal notchHeight = m_model.notch().size.height();
    m_motion.move(Key::dx, NotchLayout::center, 0.30, 0.8);
    m_motion.move(Key::dy, notchHeight + 18, 0.30, 0.8);
    m_motion.move(Key::dr, 0, 0.32, 0.8);
    m_model.setFace(NotchModel::Face::grid);
    m_model.setPhase(Phase::open);
    resize(NotchLayout::open.width(), NotchLayout::open.height());
    laterInSession(kDeal, [this] {
        if (m_model.phase() == Phase::open)
            m_model.setDealt(true);
    });
    // Without a compositing manager the soft focus would be a black block.
    if (softFocus() && m_focus && m_composited) {
        m_focus->orderFront();
        m_panel->orderFront();
        fadeFocus(true);
    }
}

void NotchCatcher::resize(double width, double height)
{
    m_motion.move(Key::w, width, 0.30, 0.72);
    laterInSession(kResizeHeight, [this, height] { m_motion.move(Key::h, height, 0.38, 0.76); });
}

void NotchCatcher::aim(const QPointF& at)
{
    if (m_model.phase() != Phase::open)
        return;
    const auto hit = m_model.hit(at);
    if (!hit) {
        if (m_model.hovered()) {
            m_model.setHovered(std::nullopt);
            m_model.setWay(std::nullopt);
        }
        return;
    }
    // A copy: the views report new frames whenever the model changes.
    const QRectF frame = m_model.frames().value(NotchModel::Target::tileAt(hit->tile));
    if (frame.width() > 0 && frame.height() > 0)
        m_model.setLean(QSizeF((at.x() - frame.left()) / frame.width() - 0.5, (at.y() - frame.top()) / frame.height() - 0.5));
    if (m_model.hovered() == hit->tile && m_model.way() == hit->way)
        return;
    m_model.setHovered(hit->tile);
    m_model.setWay(hit->way);
    if (const auto aimed = m_model.aimedJob())
        nearJob(*aimed);
}

void NotchCatcher::leave()
{
    m_model.setPhase(Phase::idle);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setDealt(false);
    fadeFocus(false);
    fold();
}

void NotchCatcher::letGo()
{
    m_dragging = false;
    laterInSession(kSettle, [this] { settle(kSettle); });
}

void NotchCatcher::settle(double waited)
{
    if (!beforeWork(m_model.phase()))
        return;
    // The drop message comes from the dragging program after the button is
    // up; a program on a busy machine may send it well after. While the drag
    // is still over the island, neither left nor dropped, the island waits.
    if (m_dropAwaited && waited < kDropWait) {
        laterInSession(kSettle, [this, waited] { settle(waited + kSettle); });
        return;
    }
    collapse(false);
}

void NotchCatcher::collapse(bool pulling)
{
    cancel(m_collapsing);
    m_dropAwaited = false;
    m_model.setPhase(Phase::idle);
    m_model.setHovered(std::nullopt);
    m_model.setWay(std::nullopt);
    m_model.setDealt(false);
    fadeFocus(false);
    if (pulling) {
        const QPointF p = islandPoint(m_services.screens->pointer());
        m_motion.place(std::nullopt, std::nullopt, NotchMath::Drop{p.x(), std::min(p.y(), kPullDepth), 14});
        m_motion.move(Key::dr, 0, 0.36, 0.6);
    }
    fold();
    laterInSession(kHide, [this] {
        if (m_model.phase() != Phase::idle || m_dragging)
            return;
        if (m_panel)
            m_panel->orderOut();
        if (m_focus)
            m_focus->orderOut();
    });
}

void NotchCatcher::collapseAfter(double seconds)
{
    cancel(m_collapsing);
    m_collapsing = later(seconds, [this] {
        m_collapsing.reset();
        collapseIfIdle();
    });
}

void NotchCatcher::collapseIfIdle()
{
    if (m_model.phase() != Phase::done)
        return;
    if (m_draggingOut || isOverIsland(m_services.screens->pointer(), 6))
        collapseAfter(kLinger);
    else
        collapse(false);
}

void NotchCatcher::fold()
{
    const QSizeF notch = m_model.notch().size;
    m_motion.move(Key::dr, 0, 0.24, 0.9);
    m_motion.move(Key::h, notch.height(), 0.22, 1.0);
    laterInSession(kFoldWidth, [this, width = notch.width()] { m_motion.move(Key::w, width, 0.24, 1.0); });
}

QRectF NotchCatcher::islandRect() const
{
    const Liquid& liquid = m_motion.liquid();
    return QRectF(NotchLayout::center - liquid.width / 2, 0, liquid.width, liquid.height);
}

bool NotchCatcher::isOverIsland(const QPointF& screenPoint, qreal inset) const
{
    return Platform::HalfOpen::contains(islandRect().adjusted(-inset, -inset, inset, inset), islandPoint(screenPoint));
}

void NotchCatcher::updateMouseThrough()
{
    if (!m_panel || !m_panel->isOrderedIn())
        return;
    // Over the island the panel takes the mouse; the rest of it lets
    // everything through. The X server tests the region itself, so the done
    // island takes a click even when no pointer move was seen before it.
    const Phase phase = m_model.phase();
    const bool island = phase == Phase::open || phase == Phase::working || phase == Phase::done;
    m_panel->setMouseRegion(island ? islandRect().adjusted(-8, -8, 8, 8).toAlignedRect() : QRect());
}

void NotchCatcher::updateShape()
{
    if (!m_panel)
        return;
    if (m_composited) {
        m_panel->setVisibleShape(std::nullopt);
        return;
    }
    const auto* stage = qobject_cast<const NotchStage*>(m_stage.data());
    QRegion shape(stage ? stage->outline().toFillPolygon().toPolygon() : QPolygon(islandRect().toAlignedRect()));
    const Liquid& liquid = m_motion.liquid();
    if (liquid.dropR > 0) {
        const QRectF drop(liquid.dropX - liquid.dropR, liquid.dropY - liquid.dropR, 2 * liquid.dropR, 2 * liquid.dropR);
        shape |= QRegion(drop.toAlignedRect(), QRegion::Ellipse);
    }
    m_panel->setVisibleShape(shape);
}

std::optional<Platform::Screens::Screen> NotchCatcher::screenAt(const QPointF& point) const
{
    const QList<Platform::Screens::Screen> all = m_services.screens->all();
    for (const auto& screen : all) {
        if (Platform::HalfOpen::contains(screen.frame, point))
            return screen;
    }
    if (const auto main = m_services.screens->main())
        return main;
    if (!all.isEmpty())
        return all.first();
    return std::nullopt;
}

void NotchCatcher::tryOut(const QList<QUrl>& files)
{
    m_spottedAt.start();
    const QList<CatchJob> ranked = rank(files);
    if (ranked.isEmpty())
        return;
    m_files = files;
    m_promised = false;
    ++m_session;
    auto screen = m_services.screens->main();
    if (!screen) {
        const auto all = m_services.screens->all();
        if (all.isEmpty())
            return;
        screen = all.first();
    }
    open(*screen, ranked, std::nullopt);
    loadFacts();
    reach();
    updateMouseThrough();
    laterInSession(kTryOutAim, [this] {
        if (m_model.choices().isEmpty())
            return;
        if (!m_model.frames().contains(NotchModel::Target::tileAt(0)))
            return;
        const QRectF frame = m_model.frames().value(NotchModel::Target::tileAt(0));
        aim(QPointF(frame.center().x() + 12, frame.center().y() - 8));
        laterInSession(kTryOutRun, [this] {
            if (!m_model.choices().isEmpty())
                run(m_model.choices().first().job, 0, m_files);
        });
    });
}

} // namespace Catch
