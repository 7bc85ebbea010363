#include "Catch/Catcher/NotchCatcher.h"

#include "Catch/Catcher/ResultWords.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchChoice.h"
#include "Catch/Engine/Promises.h"
#include "Catch/Island/NotchStage.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchPlacement.h"
#include "Catch/Windows/DropPasteboard.h"
#include "Catch/Windows/FocusWindow.h"
#include "Catch/Windows/NotchDropView.h"
#include "Catch/Windows/NotchHost.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Thumbnails/FileIcons.h"
#include "Platform/X11/Compositing.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QtConcurrent>

#include <cmath>

namespace Catch {
namespace {

using Key = NotchMotion::Key;
using Phase = NotchModel::Phase;

// Delays of the road, in seconds.
constexpr double kDeal = 0.11;
constexpr double kResizeHeight = 0.045;
constexpr double kFoldWidth = 0.03;
constexpr double kSettle = 0.35;
constexpr double kHide = 0.6;
constexpr double kLinger = 1.5;
constexpr double kTryOutAim = 1.0;
constexpr double kTryOutRun = 0.8;
constexpr double kShortestWork = 0.9;
constexpr double kFillEnd = 0.2;
constexpr double kFaceSwitch = 0.22;
constexpr double kWiden = 0.06;
constexpr double kUndoneHold = 1.6;
constexpr double kPauseSeconds = 3600;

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

NotchResult partlyUndone(const QList<QUrl>& left, const Picture& picture)
{
    QStringList names;
    for (const QUrl& file : left)
        names.append(ResultWords::shownName(file));
    return {QStringLiteral("Couldn't undo everything"), ResultWords::stillThere(left), names.join(QStringLiteral(", ")), left, picture, true};
}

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

// The session road

void NotchCatcher::dragBegan()
{
    m_spottedAt.start();
    if (m_draggingOut && m_model.phase() == Phase::done) {
        collapse(true);
        return;
    }
    if (m_model.phase() == Phase::working)
        return;
    const QDateTime now = m_services.scheduler->clock().now();
    if (const auto until = m_settings.pausedUntil(); until && *until > now)
        return;
    const auto frontmost = m_services.frontmost->current();
    if (frontmost && !frontmost->identifier.isEmpty() && isMuted(frontmost->identifier, m_settings.mutedApps()))
        return;

    const Platform::Pasteboard& board = *m_services.pasteboard;
    QList<QUrl> files = Platform::Pasteboard::fileURLs(board);
    if (!files.isEmpty()) {
        m_promised = false;
    } else {
        m_promised = Promises::present(board);
        if (m_promised)
            files = Promises::standIns(board);
    }
    m_files = files;
    if (m_files.isEmpty())
        return;

    const QList<CatchJob> ranked =
        CatchRanker::ranked(m_provider->jobs(m_files), m_files, std::nullopt, CatchRanker::defaultOrder());
    if (ranked.isEmpty())
        return;

    ++m_session;
    if (m_collapsing) {
        m_services.scheduler->cancel(*m_collapsing);
        m_collapsing.reset();
    }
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
    (void)QtConcurrent::run([show, load, addCutout, previews, files, quick] {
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
    laterInSession(kSettle, [this] {
        if (beforeWork(m_model.phase()))
            collapse(false);
    });
}

void NotchCatcher::collapse(bool pulling)
{
    if (m_collapsing) {
        m_services.scheduler->cancel(*m_collapsing);
        m_collapsing.reset();
    }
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
    if (m_collapsing)
        m_services.scheduler->cancel(*m_collapsing);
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
    const QList<CatchJob> ranked =
        CatchRanker::ranked(m_provider->jobs(files), files, std::nullopt, CatchRanker::defaultOrder());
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

// Drop, run, result and undo

bool NotchCatcher::drop(const Platform::Pasteboard& dragged, const QPointF& at)
{
    if (m_model.phase() != Phase::open)
        return false;
    // The drop's own point is the last one the drag source told, which lags
    // behind a quick last move; the pointer's real place decides the tile.
    const auto hit = m_model.hit(dropPoint(at));
    if (!hit || hit->tile < 0 || hit->tile >= m_model.choices().size())
        return false;
    const NotchChoice tile = m_model.choices().at(hit->tile);
    const CatchJob job = hit->way && *hit->way >= 0 && *hit->way < tile.ways.size() ? tile.ways.at(*hit->way) : tile.job;

    // The drop's own files, not the session's (which may be stand-ins).
    const QList<QUrl> files = Platform::Pasteboard::fileURLs(dragged);
    if (!files.isEmpty()) {
        run(job, hit->tile, files);
        return true;
    }
    if (!Promises::present(dragged))
        return false;
    const int index = hit->tile;
    startWorking(index);
    QPointer<NotchCatcher> self(this);
    Promises::Receiving how{ToolKit::FileJobPlace::holding(), m_services.scheduler.get(), Promises::waitLimit};
    Promises::receive(dragged,
                      [self, job, index](const QList<QUrl>& received) {
                          if (self)
                              self->promisesArrived(received, job, index);
                      },
                      how);
    return true;
}

void NotchCatcher::promisesArrived(const QList<QUrl>& files, const CatchJob& job, int tile)
{
    if (files.isEmpty()) {
        finish(std::nullopt, QString(), ResultWords::notHandedOver);
        return;
    }
    run(job, tile, files);
}

void NotchCatcher::startWorking(int tile)
{
    if (m_model.phase() == Phase::working)
        return;
    m_model.setPhase(Phase::working);
    m_model.setWorking(tile);
    m_model.setHovered(std::nullopt);
    m_fill.run(m_model.fill(), 0.86, 1.0, FillTween::Curve::easeInOut);
}

void NotchCatcher::run(const CatchJob& job, int tile, const QList<QUrl>& files)
{
    startWorking(tile);
    const auto type = m_provider->tool(job.tool);
    if (!type) {
        finish(std::nullopt, QString(), ResultWords::jobGone);
        return;
    }
    if (job.job.opens) {
        collapse(false);
        // Promised files wait in the holding folder, which is tidied: a tool
        // that keeps them gets them from Downloads instead.
        m_provider->open(job, Promises::keep(files));
        return;
    }
    const double started = m_services.scheduler->clock().seconds();
    const qint64 session = m_session;
    QPointer<NotchCatcher> self(this);
    m_jobs.run(type->runFileJob, job.job.id, files, [self, job, session, started](const JobOutcome& outcome) {
        if (self)
            self->jobEnded(job, session, started, outcome);
    });
}

void NotchCatcher::jobEnded(const CatchJob& job, qint64 session, double started, const JobOutcome& outcome)
{
    const double elapsed = m_services.scheduler->clock().seconds() - started;
    // The working tile shows for a moment at least, so a quick job does not flash past.
    later(std::max(0.0, kShortestWork - elapsed), [this, job, session, outcome] {
        if (m_session != session) {
            showLate(job, outcome);
            return;
        }
        m_fill.run(m_model.fill(), 1.0, kFillEnd, FillTween::Curve::ease);
        later(kFaceSwitch, [this, job, session, outcome] {
            if (m_session != session) {
                showLate(job, outcome);
                return;
            }
            if (outcome.result)
                finish(outcome.result, job.job.title, std::nullopt, outcome.footprint);
            else
                finish(std::nullopt, QString(), outcome.failure);
        });
    });
}

void NotchCatcher::showLate(const CatchJob& job, const JobOutcome& outcome)
{
    // The island this job belonged to is gone. Whatever it made stays
    // undoable, and the user hears of it: on the island when nothing else is
    // on it, else in a short note.
    if (m_model.phase() == Phase::idle && !m_dragging) {
        auto screen = screenAt(m_services.screens->pointer());
        if (screen) {
            ++m_session;
            if (m_collapsing) {
                m_services.scheduler->cancel(*m_collapsing);
                m_collapsing.reset();
            }
            m_files = outcome.result ? outcome.result->files : QList<QUrl>();
            m_promised = false;
            open(*screen, {}, std::nullopt);
            if (outcome.result)
                finish(outcome.result, job.job.title, std::nullopt, outcome.footprint);
            else
                finish(std::nullopt, QString(), outcome.failure);
            return;
        }
    }
    if (outcome.result) {
        m_jobs.keep(outcome.result, outcome.footprint);
        const QString name = outcome.result->files.isEmpty() ? job.job.title : ResultWords::shownName(outcome.result->files.first());
        emit note(QStringLiteral("“%1” is done.").arg(name));
    } else {
        emit note(QStringLiteral("%1 didn't work: %2").arg(job.job.title, outcome.failure));
    }
}

void NotchCatcher::finish(const std::optional<ToolKit::FileJobResult>& result, const QString& title,
                          const std::optional<QString>& failure, const JobFootprint& footprint)
{
    m_jobs.keep(result, footprint);
    const Picture picture = m_model.facts().picture;
    if (result) {
        const QString shown = result->files.isEmpty() ? title : ResultWords::shownName(result->files.first());
        m_model.setResult(NotchResult{shown, result->summary, result->detail, result->files, picture, false});
        if (!result->files.isEmpty())
            loadResultPicture(result->files.first());
    } else {
        m_model.setResult(NotchResult::failure(failure.value_or(QString()), picture));
    }
    m_fill.stop();
    m_model.setFace(NotchModel::Face::done);
    m_model.setPhase(Phase::done);
    m_model.setWorking(std::nullopt);
    m_model.setFill(0);
    fadeFocus(false);
    // The island may have been put away while the job ran.
    if (m_panel)
        m_panel->orderFront();
    m_motion.move(Key::h, NotchLayout::done.height(), 0.34, 0.74);
    laterInSession(kWiden, [this] { m_motion.move(Key::w, NotchLayout::done.width(), 0.38, 0.70); });
    collapseAfter(NotchLayout::holdDone);
}

void NotchCatcher::loadResultPicture(const QUrl& file)
{
    const qint64 session = m_session;
    QPointer<NotchCatcher> self(this);
    auto scheduler = m_services.scheduler;
    auto load = m_services.loadFacts;
    if (!load)
        return;
    (void)QtConcurrent::run([self, scheduler, load, file, session] {
        const FileFacts facts = load({file}, FileFacts::quick({file}, false));
        scheduler->post([self, file, session, picture = facts.picture] {
            if (!self || self->m_session != session || !picture)
                return;
            const auto& shown = self->m_model.result();
            if (!shown || shown->files.isEmpty() || shown->files.first() != file)
                return;
            NotchResult updated = *shown;
            updated.picture = picture;
            self->m_model.setResult(updated);
        });
    });
}

void NotchCatcher::undo()
{
    if (!m_jobs.lastResult())
        return;
    const Picture picture = m_model.result() ? m_model.result()->picture : nullptr;
    // Putting files back touches the disk (and the bin), which can be slow:
    // it runs off the main thread while the island says it is at work and
    // stays up until it can say how it went.
    m_model.setResult(NotchResult::undoing(picture));
    if (m_collapsing) {
        m_services.scheduler->cancel(*m_collapsing);
        m_collapsing.reset();
    }
    const qint64 session = m_session;
    QPointer<NotchCatcher> self(this);
    m_jobs.undoOffThread([self, session, picture](const QList<QUrl>& left) {
        if (self)
            self->undone(session, left, picture);
    });
}

void NotchCatcher::undone(qint64 session, const QList<QUrl>& left, const Picture& picture)
{
    if (m_session != session || m_model.phase() != Phase::done) {
        if (!left.isEmpty())
            emit note(partlyUndone(left, picture).summary);
        return;
    }
    m_model.setResult(left.isEmpty() ? NotchResult::undone(picture) : partlyUndone(left, picture));
    collapseAfter(kUndoneHold);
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
