/*
 * Decides when the side panel comes, where it stands, how it follows the pointer and when it goes.
 * Mouse events enter through handle: a starting drag ranks jobs for its files, fills the model
 * and, after a delay, presents the panel; later moves go to track, and letting go arms a timer to
 * hide it. The stage reports its frames back through storeFrames, and these drive the hit tests as
 * well as the panel's mouse region and shape. Hiding ends in finishHiding, which shows the next
 * waiting note.
 */
#include "Catch/Side/Catcher.h"

#include "Catch/Engine/CatchRanker.h"
#include "Catch/Side/CatchHost.h"
#include "Catch/Side/CatchPanel.h"
#include "Catch/Side/CatchStage.h"
#include "Catch/Side/CatchView.h"
#include "Catch/Side/SideMotion.h"
#include "Catch/Side/SidePlacement.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Motion/ReduceMotion.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/X11/Compositing.h"

namespace Catch {
namespace {

using StageKind = CatchModel::Stage::Kind;
using SideStage = CatchModel::Stage;

// Delays, in seconds.
constexpr double kOrderOut = 0.22;
constexpr double kLetGo = 0.4;
constexpr double kLingerStep = 1.5;
constexpr double kAfterDragOut = 1.2;
constexpr double kTryOutLight = 0.6;
constexpr double kTryOutRunAfter = 0.5;

// How far around the face and spots the pointer counts as near.
constexpr qreal kNearReach = 150;

} // namespace

Catcher::Catcher(std::shared_ptr<CatchProvider> provider, std::shared_ptr<ToolKit::DefaultsStore> defaults,
                 QString enabledKey, CatcherServices services, QObject* parent)
    : CatcherCore(std::move(provider), std::move(defaults), std::move(enabledKey), std::move(services), parent)
{
    m_model.setLook(m_settings.look());
    // The callbacks hold a QPointer, so a call after this object is gone does nothing.
    QPointer<Catcher> self(this);
    m_model.run = [self](const CatchJob& job) {
        if (self)
            self->run(job);
    };
    m_model.close = [self] {
        if (self)
            self->hide();
    };
    wire(m_model);
}

Catcher::~Catcher()
{
    cancel(m_leaving);
    cancel(m_appearing);
    removeMonitors();
    delete m_panel.data();
}

// Settings

void Catcher::setLook(CatchLook look)
{
    m_settings.setLook(look);
    m_model.setLook(look);
}

QList<QUrl> Catcher::fileURLs(const Platform::Pasteboard& on) { return Platform::Pasteboard::fileURLs(on); }

// Mouse handling

void Catcher::handle(Event event)
{
    const DragSpotter::Change change = spot(event);
    switch (event) {
    case Event::leftDown:
        if (m_model.shown() && m_model.stage().is(StageKind::choosing) && !pointerOverPanel())
            hide();
        break;
    case Event::leftDragged:
        if (change == DragSpotter::Change::started)
            dragBegan();
        if (m_model.shown())
            track(panelPoint(m_services.screens->pointer()));
        break;
    case Event::leftUp:
        if (change == DragSpotter::Change::ended)
            letGo();
        // Must come after letGo: leave cancels the timer letGo has just armed, so a finished drag
        // out keeps the panel for 1.2 seconds, not 0.4.
        if (m_draggingOut) {
            m_draggingOut = false;
            leave(kAfterDragOut);
        }
        break;
    case Event::moved:
        break;
    }
}

void Catcher::dragBegan()
{
    // While a job is chosen, received, run or shown the panel stays as it is.
    if (m_model.shown() && !m_model.stage().beforeDrop())
        return;
    const auto frontmost = m_services.frontmost->current();
    if (quietFor(frontmost))
        return;

    const QList<QUrl> files = dragged().files;
    const QList<CatchJob> ranked = rank(files);
    if (ranked.isEmpty())
        return;
    ++m_session;
    if (frontmost && !frontmost->identifier.isEmpty())
        m_model.setStartedIn(CatchModel::StartedIn{
            frontmost->identifier, frontmost->name.isEmpty() ? QStringLiteral("this app") : frontmost->name});
    else
        m_model.setStartedIn(std::nullopt);
    appear(files, ranked);
}

// The remembered timers are dropped first, or an earlier letGo could hide the panel under the new
// drag. A shown panel is refilled at once; only a hidden one waits for the delay.
void Catcher::appear(const QList<QUrl>& files, const QList<CatchJob>& jobs)
{
    cancel(m_leaving);
    cancel(m_appearing);
    if (m_model.shown()) {
        fill(files, jobs);
        return;
    }
    m_appearing = later(delay, [this, files, jobs] {
        m_appearing.reset();
        fill(files, jobs);
        present();
    });
}

void Catcher::fill(const QList<QUrl>& files, const QList<CatchJob>& jobs)
{
    m_model.files = files;
    m_model.setSpots(CatchRanker::spots(jobs));
    m_model.setRows(CatchRanker::rows(jobs));
    m_model.setFace(m_provider->face(jobs));
    // A leftover note would make track return early, and no spot could light.
    m_model.setNote(std::nullopt);
    m_model.setHovered(std::nullopt);
    m_model.setOverFace(false);
    m_model.setStage(SideStage::waiting());
}

void Catcher::present()
{
    makePanel();
    place(m_services.screens->pointer());
    m_composited = Platform::X11::Compositing::active();
    m_panel->orderFront();
    updateMouseRegion();
    QPointer<Catcher> self(this);
    // Posted rather than set here, so the panel is already in front while shown is still false and
    // the stage has a hidden state to slide in from.
    m_services.scheduler->post([self] {
        if (self)
            self->m_model.setShown(true);
    });
}

void Catcher::place(const QPointF& pointer)
{
    const QList<Platform::Screens::Screen> all = m_services.screens->all();
    std::optional<Platform::Screens::Screen> screen;
    for (const auto& each : all) {
        if (Platform::HalfOpen::contains(each.frame, pointer)) {
            screen = each;
            break;
        }
    }
    if (!screen)
        screen = m_services.screens->main();
    if (!screen && !all.isEmpty())
        screen = all.first();
    if (!screen)
        return;  // no screen: the panel keeps its frame
    // The rule is worked in the y-up frame of the main screen.
    const auto main = m_services.screens->main();
    // The same span must serve both conversions, or the frame would come back at the wrong height.
    // Without a main screen the chosen one lends its bottom edge.
    const qreal span = main ? main->frame.bottom() : screen->frame.bottom();
    const SidePlacement::Spot spot =
        SidePlacement::place(SidePlacement::toUp(pointer, span), SidePlacement::toUp(screen->available, span));
    m_frame = SidePlacement::toDown(spot.frame, span);
    m_model.setSide(spot.side);
    if (m_panel)
        m_panel->place(m_frame);
}

void Catcher::hide()
{
    cancel(m_leaving);
    cancel(m_appearing);
    m_model.setShown(false);
    // The panel goes once it has slid out.
    later(kOrderOut, [this] { finishHiding(); });
}

void Catcher::finishHiding()
{
    // The timer from hide is not kept, so it cannot be cancelled; a panel shown again within those
    // 0.22 seconds must stay.
    if (m_model.shown())
        return;
    if (m_panel)
        m_panel->orderOut();
    m_model.setStage(SideStage::waiting());
    m_model.setNote(std::nullopt);
    m_model.setHovered(std::nullopt);
    m_model.setOverFace(false);
    // Comes after the resets, which would wipe the note that show sets. One note is taken for each
    // finished hide; the rest keep waiting.
    if (!m_waitingNotes.isEmpty())
        show(m_waitingNotes.takeFirst());
}

void Catcher::letGo()
{
    // A panel that is not out yet never comes; one that is goes unless a drop
    // moved it on. An earlier linger step stays armed.
    cancel(m_appearing);
    m_leaving = later(kLetGo, [this] { hideIfIdle(); });
}

void Catcher::hideIfIdle()
{
    if (m_model.stage().beforeDrop())
        hide();
}

void Catcher::leave(double seconds)
{
    cancel(m_leaving);
    m_leaving = later(seconds, [this] { lingerOrHide(); });
}

// Looks again every 1.5 seconds while a drag out runs or the pointer is over the panel. After a
// drag out the checks fall at 1.2, 2.7 and 4.2 seconds, and so on.
void Catcher::lingerOrHide()
{
    m_leaving.reset();
    if (m_draggingOut || pointerOverPanel())
        leave(kLingerStep);
    else
        hide();
}

void Catcher::track(const QPointF& p)
{
    if (!m_model.stage().beforeDrop() || m_model.note())
        return;
    QRectF reach = m_model.faceFrame;
    for (const QRectF& spot : std::as_const(m_model.spotFrames))
        reach = reach.united(spot);
    // With face and spots spanning x 300 to 560, the pointer counts as near from 150 to 710. The
    // stage is set only when it has to change, so further moves do not start the motion anew.
    const bool inside = Platform::HalfOpen::contains(reach.adjusted(-kNearReach, -kNearReach, kNearReach, kNearReach), p);
    if (inside && m_model.stage().is(StageKind::waiting)) {
        m_model.setStage(SideStage::near(), SideMotion::near());
    } else if (!inside && m_model.stage().is(StageKind::near)) {
        m_model.setStage(SideStage::waiting(), SideMotion::near());
        m_model.setHovered(std::nullopt);
        m_model.setOverFace(false);
    }
    // Reads the stage again, so a move that has just brought it to near can light a spot in the
    // same call.
    if (!m_model.stage().is(StageKind::near))
        return;
    std::optional<int> hovered;
    for (int i = 0; i < m_model.spots().size(); ++i) {
        const auto frame = m_model.spotFrames.constFind(i);
        // A spot without a reported frame is skipped. Grown frames may overlap, and the lower
        // index wins: with one spot ending at y 100 and the next starting at 106, y 103 lies in
        // both and lights the first.
        if (frame != m_model.spotFrames.constEnd() &&
            Platform::HalfOpen::contains(frame->adjusted(-6, -4, 6, 4), p)) {
            hovered = i;
            break;
        }
    }
    const bool over = !hovered && Platform::HalfOpen::contains(m_model.faceFrame, p);
    if (hovered != m_model.hovered() || over != m_model.overFace()) {
        m_model.setHovered(hovered);
        m_model.setOverFace(over);
    }
}

void Catcher::storeFrames(const QHash<int, QRectF>& spots, const QRectF& face, const QRectF& content)
{
    m_model.spotFrames = spots;
    m_model.faceFrame = face;
    m_model.contentFrame = content;
    updateMouseRegion();
}

// One rectangle bounds face, card and spots, so the gaps between them take the mouse too. Frames
// may be reported before the panel exists; present calls this again once it does.
void Catcher::updateMouseRegion()
{
    if (!m_panel)
        return;
    // Clicks and drops beside the cards reach the windows below.
    QRectF region = m_model.faceFrame.united(m_model.contentFrame);
    for (const QRectF& spot : std::as_const(m_model.spotFrames))
        region = region.united(spot);
    // An empty region is not grown, or the margin alone would make an area that takes the mouse.
    if (!region.isEmpty())
        region.adjust(-acceptMargin, -acceptMargin, acceptMargin, acceptMargin);
    m_panel->setMouseRegion(region.toAlignedRect().intersected(m_panel->rect()));
    updateShape();
}

void Catcher::updateShape()
{
    if (m_composited) {
        m_panel->setVisibleShape(std::nullopt);
        return;
    }
    // The see-through parts would show black: the panel shows only its
    // face and cards (a lit spot grows a little).
    const auto rounded = [](const QRectF& rect, qreal radius) {
        return QRegion(Platform::ContinuousCorners::path(rect, radius).toFillPolygon().toPolygon());
    };
    QRegion shape;
    if (!m_model.faceFrame.isEmpty())
        shape |= QRegion(m_model.faceFrame.toAlignedRect(), QRegion::Ellipse);
    if (!m_model.contentFrame.isEmpty())
        shape |= rounded(m_model.contentFrame, 18);
    // A spot of 200 by 40 gets a shape of 216 by 46, so its growth is not cut off.
    for (const QRectF& spot : std::as_const(m_model.spotFrames))
        shape |= rounded(spot.adjusted(-8, -3, 8, 3), 18);
    m_panel->setVisibleShape(shape.isEmpty() ? std::nullopt : std::optional<QRegion>(shape));
}

// With the frame's corner at (1340, 300), the screen point (1400, 350) becomes (60, 50), in the
// same space as the frames the stage reports.
QPointF Catcher::panelPoint(const QPointF& screenPoint) const { return screenPoint - m_frame.topLeft(); }

// Tests the whole panel frame, see-through parts included, not the smaller mouse region.
bool Catcher::pointerOverPanel() const
{
    return Platform::HalfOpen::contains(m_frame, m_services.screens->pointer());
}

// Notes and trying out

void Catcher::show(const ToolKit::ChipNote& note)
{
    // While the panel is out, for a drag or for another note, new notes queue in order and
    // finishHiding takes them up.
    if (m_model.shown()) {
        m_waitingNotes.append(note);
        return;
    }
    m_model.setNote(note);
    m_model.setFace(CatchFace{note.chip, QString()});
    m_model.setStage(SideStage::waiting());
    present();
}

void Catcher::tryOut(const QList<QUrl>& files)
{
    const QList<CatchJob> ranked = rank(files);
    if (ranked.isEmpty())
        return;
    ++m_session;
    m_model.files = files;
    m_model.setSpots(CatchRanker::spots(ranked));
    m_model.setRows(CatchRanker::rows(ranked));
    m_model.setFace(m_provider->face(ranked));
    m_model.setStage(SideStage::near());
    present();
    const CatchJob first = ranked.first();
    // The first spot lights after 0.6 seconds and the job runs 0.5 later, 1.1 in all. The job is
    // captured by value, so refilling the model meanwhile does not change which one runs.
    later(kTryOutLight, [this, first] {
        m_model.setHovered(0);
        later(kTryOutRunAfter, [this, first] { run(first); });
    });
}

// Settings actions

void Catcher::muteStartedIn()
{
    if (const auto started = m_model.startedIn())
        setMutedApps(mutedApps() << started->id);
    hide();
}

// The panel

void Catcher::makePanel()
{
    // Built once and kept; a later present only places it again.
    if (m_panel)
        return;
    QPointer<Catcher> self(this);
    m_view = new CatchView;
    m_stage = new CatchStage(m_model, [self](const QHash<int, QRectF>& spots, const QRectF& face,
                                             const QRectF& content) {
        if (self)
            self->storeFrames(spots, face, content);
    });
    new CatchHost(m_stage, m_view);
    m_view->moved = [self](const QPointF& p) {
        if (self)
            self->track(p);
    };
    m_view->entered = [self] {
        if (self)
            self->entered();
    };
    // With the catcher gone both answer false, so the view refuses the drop.
    m_view->accepts = [self](const QPointF& p) { return self && self->accepts(p); };
    m_view->dropped = [self](const Platform::Pasteboard& board) { return self && self->dropped(board); };
    m_panel = new CatchPanel(m_view);
    // Asked for only now because it needs the panel; without such a service the stage is driven
    // with a null link.
    Platform::DisplayLink* link = m_services.displayLink ? m_services.displayLink(m_panel) : nullptr;
    m_stage->drive(m_services.scheduler->clock(), link,
                   m_services.reduceMotion.value_or(Platform::ReduceMotion::system()));
    m_panel->place(m_frame);
    m_panel->prepare();
}

} // namespace Catch
