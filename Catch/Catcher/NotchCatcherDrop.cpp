#include "Catch/Catcher/NotchCatcher.h"

#include "Catch/Catcher/ResultWords.h"
#include "Catch/Engine/Promises.h"
#include "Catch/Panel/NotchLayout.h"
#include "Catch/Windows/NotchPanel.h"
#include "Platform/Threads/PromptTask.h"


// The notch catcher's drop: the job the files land on runs, its result
// shows on the island, and undo reverses it.

namespace Catch {
namespace {

using Key = NotchMotion::Key;
using Phase = NotchModel::Phase;

// Delays of the drop's road, in seconds.
constexpr double kShortestWork = 0.9;
constexpr double kFillEnd = 0.2;
constexpr double kFaceSwitch = 0.22;
constexpr double kWiden = 0.06;
constexpr double kUndoneHold = 1.6;

// Under what stays, why it stays when it changed since the job, else the
// names of what stays.
NotchResult partlyUndone(const UndoLeft& left, const Picture& picture)
{
    QString third = ResultWords::whyLeft(left);
    if (third.isEmpty()) {
        QStringList names;
        for (const QUrl& file : left.all())
            names.append(ResultWords::shownName(file));
        third = names.join(QStringLiteral(", "));
    }
    return {QStringLiteral("Couldn't undo everything"), ResultWords::leftBehind(left), third, left.all(), picture, true};
}

} // namespace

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
    receivePromised(dragged,
                    [this, job, index](const QList<QUrl>& received) { promisesArrived(received, job, index); });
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
    const double started = m_services.scheduler->clock().seconds();
    const Handed handed = handOver(job, files, [this, job, started](qint64 session, const JobOutcome& outcome) {
        jobEnded(job, session, started, outcome);
    });
    if (handed == Handed::gone)
        finish(std::nullopt, QString(), ResultWords::jobGone);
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
                finish(std::nullopt, QString(), outcome.failure, {}, outcome.partlyDone);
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
            cancel(m_collapsing);
            m_files = outcome.result ? outcome.result->files : QList<QUrl>();
            m_promised = false;
            open(*screen, {}, std::nullopt);
            if (outcome.result)
                finish(outcome.result, job.job.title, std::nullopt, outcome.footprint);
            else
                finish(std::nullopt, QString(), outcome.failure, {}, outcome.partlyDone);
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
                          const std::optional<QString>& failure, const JobFootprint& footprint, bool partlyDone)
{
    m_jobs.keep(result, footprint);
    const Picture picture = m_model.facts().picture;
    if (result) {
        const QString shown = result->files.isEmpty() ? title : ResultWords::shownName(result->files.first());
        m_model.setResult(NotchResult{shown, result->summary, result->detail, result->files, picture, false});
        if (!result->files.isEmpty())
            loadResultPicture(result->files.first());
    } else {
        m_model.setResult(NotchResult::failure(failure.value_or(QString()), picture, partlyDone));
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
    (void)Platform::PromptTask::run([self, scheduler, load, file, session] {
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
    cancel(m_collapsing);
    const qint64 session = m_session;
    QPointer<NotchCatcher> self(this);
    m_jobs.undoOffThread([self, session, picture](const UndoLeft& left) {
        if (self)
            self->undone(session, left, picture);
    });
}

void NotchCatcher::undone(qint64 session, const UndoLeft& left, const Picture& picture)
{
    if (m_session != session || m_model.phase() != Phase::done) {
        if (!left.isEmpty())
            emit note(ResultWords::undoLeft(left));
        return;
    }
    m_model.setResult(left.isEmpty() ? NotchResult::undone(picture) : partlyUndone(left, picture));
    collapseAfter(kUndoneHold);
}

} // namespace Catch
