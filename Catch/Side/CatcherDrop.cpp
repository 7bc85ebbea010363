#include "Catch/Side/Catcher.h"

#include "Catch/Catcher/ResultWords.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/Promises.h"
#include "Catch/Side/SideMotion.h"
#include "Platform/Geometry/HalfOpen.h"

// The side-panel catcher's catch road: files dropped on the panel, the job
// they go to run, its result or failure shown, and undo.

namespace Catch {
namespace {

using StageKind = CatchModel::Stage::Kind;
using SideStage = CatchModel::Stage;

// How long the panel stays with what it says, in seconds.
constexpr double kNothingHold = 4;
constexpr double kFailHold = 5;
constexpr double kDoneHold = 7;
constexpr double kUndoneStays = 1.6;

const QString kNothing = QStringLiteral("There's nothing I can do with that one.");
// What the working card says while an undo puts things back.
const QString kPuttingBack = QStringLiteral("Putting things back");

// What could not be put back, as the notch says it; what was left on
// purpose says so itself.
QString notAllUndone(const UndoLeft& left)
{
    if (left.stuck.isEmpty())
        return ResultWords::undoLeft(left);
    return QStringLiteral("Couldn't undo everything: ") + ResultWords::undoLeft(left);
}

} // namespace

bool Catcher::accepts(const QPointF& p) const
{
    if (!m_model.shown() || !m_model.stage().beforeDrop() || m_model.note())
        return false;
    QList<QRectF> areas{m_model.faceFrame, m_model.contentFrame};
    areas += m_model.spotFrames.values();
    for (const QRectF& area : std::as_const(areas)) {
        if (!area.isEmpty() &&
            Platform::HalfOpen::contains(area.adjusted(-acceptMargin, -acceptMargin, acceptMargin, acceptMargin), p))
            return true;
    }
    return false;
}

void Catcher::entered()
{
    if (m_model.stage().is(StageKind::waiting))
        m_model.setStage(SideStage::near(), SideMotion::near());
}

bool Catcher::dropped(const Platform::Pasteboard& board)
{
    cancel(m_leaving);
    std::optional<CatchJob> aimed;
    if (const auto hovered = m_model.hovered(); hovered && *hovered >= 0 && *hovered < m_model.spots().size())
        aimed = m_model.spots().at(*hovered);
    const QList<QUrl> files = fileURLs(board);
    if (!files.isEmpty()) {
        take(files, aimed);
        return true;
    }
    if (!Promises::present(board))
        return false;
    m_model.setStage(SideStage::receiving());
    receivePromised(board, [this, aimed](const QList<QUrl>& received) { promisesArrived(received, aimed); });
    return true;
}

void Catcher::promisesArrived(const QList<QUrl>& files, const std::optional<CatchJob>& aimed)
{
    if (files.isEmpty()) {
        fail(ResultWords::notHandedOver, kFailHold);
        return;
    }
    take(files, aimed);
}

void Catcher::take(const QList<QUrl>& files, const std::optional<CatchJob>& aimed)
{
    m_model.files = files;
    const QList<CatchJob> ranked = rank(files);
    m_model.setSpots(CatchRanker::spots(ranked));
    m_model.setRows(CatchRanker::rows(ranked));
    m_model.setHovered(std::nullopt);
    m_model.setOverFace(false);
    if (aimed) {
        // The spot the files were dropped on wins while it is still offered.
        for (const CatchJob& job : ranked) {
            if (job.id() == aimed->id()) {
                run(job);
                return;
            }
        }
    }
    if (ranked.size() == 1)
        run(ranked.first());
    else if (ranked.size() >= 2)
        m_model.setStage(SideStage::choosing(), SideMotion::choosing());
    else
        fail(kNothing, kNothingHold);
}

void Catcher::fail(const QString& message, double linger)
{
    m_model.setStage(SideStage::failed(message), SideMotion::outcome());
    leave(linger);
}

void Catcher::run(const CatchJob& job)
{
    const Handed handed = handOver(job, m_model.files, [this](qint64 session, const JobOutcome& outcome) {
        jobEnded(session, outcome);
    });
    if (handed == Handed::gone)
        fail(ResultWords::jobGone, kFailHold);
    else if (handed == Handed::running)
        m_model.setStage(SideStage::working(job.job.title), SideMotion::working());
}

void Catcher::jobEnded(qint64 session, const JobOutcome& outcome)
{
    if (outcome.result)
        m_jobs.keep(outcome.result, outcome.footprint);
    // An older catch's outcome leaves the stage of the newer one alone.
    if (session != m_session)
        return;
    if (outcome.result) {
        m_model.setStage(SideStage::done(*outcome.result), SideMotion::outcome());
        leave(kDoneHold);
    } else {
        fail(outcome.failure, kFailHold);
    }
}

void Catcher::undo()
{
    if (!m_jobs.lastResult())
        return;
    // Putting files back touches the disk (and the bin, which may hold a
    // great many items), which can be slow: it runs off the main thread
    // while the panel says it is at work, and the panel stays up until it
    // can say how it went.
    const bool shownHere = m_model.stage().is(StageKind::done);
    if (shownHere) {
        cancel(m_leaving);
        m_model.setStage(SideStage::working(kPuttingBack), SideMotion::working());
    }
    const qint64 session = m_session;
    QPointer<Catcher> self(this);
    m_jobs.undoOffThread([self, session, shownHere](const UndoLeft& left) {
        if (self)
            self->undone(session, shownHere, left);
    });
}

void Catcher::undone(qint64 session, bool shownHere, const UndoLeft& left)
{
    // The panel moved on meanwhile (or never showed this result): what could
    // not be undone is told all the same.
    if (!shownHere || m_session != session || m_model.stage() != SideStage::working(kPuttingBack)) {
        if (!left.isEmpty())
            emit note(ResultWords::undoLeft(left));
        return;
    }
    m_model.setStage(SideStage::undone(left.isEmpty() ? QString() : notAllUndone(left)), SideMotion::outcome());
    leave(kUndoneStays);
}

} // namespace Catch
