#include "Catch/Catcher/JobRunner.h"

#include "Catch/Catcher/JobUndo.h"
#include "Catch/Catcher/ResultWords.h"
#include "Platform/App/HeapPolicy.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Threads/PromptTask.h"
#include "ToolKit/Jobs/FileJobError.h"


#include <exception>

namespace Catch {

JobRunner::JobRunner(std::shared_ptr<Platform::Scheduler> scheduler) : m_scheduler(std::move(scheduler)) {}

void JobRunner::run(RunFileJob runFileJob, const QString& jobId, const QList<QUrl>& files, Ended ended) const
{
    auto scheduler = m_scheduler;
    const bool giveBack = givesMemoryBack;
    (void)Platform::LongTask::run([scheduler, runFileJob, jobId, files, ended = std::move(ended), giveBack] {
        const JobOutcome outcome = work(runFileJob, jobId, files);
        scheduler->post([ended, outcome] { ended(outcome); });
        if (giveBack)
            Platform::HeapPolicy::giveBack();
    });
}

JobOutcome JobRunner::work(RunFileJob runFileJob, const QString& jobId, const QList<QUrl>& files)
{
    JobOutcome outcome;
    // What stood there before, so undo knows what the job made.
    outcome.footprint = JobFootprint::take(files);
    // What the job writes, as it writes it, so undo knows what is still
    // the job's alone.
    ToolKit::MadeOutputs::Watch watch;
    try {
        outcome.result = runFileJob(jobId, files);
        outcome.result->written = watch.take();
    } catch (const ToolKit::FileJobError& error) {
        outcome.failure = error.message();
        outcome.partlyDone = error.isPartlyDone();
    } catch (const std::exception& error) {
        outcome.failure = QString::fromUtf8(error.what());
    } catch (...) {
        outcome.failure = ResultWords::stoppedSilently;
    }
    return outcome;
}

void JobRunner::keep(const std::optional<ToolKit::FileJobResult>& result, const JobFootprint& footprint)
{
    m_lastResult = result;
    m_lastFootprint = footprint;
}

std::optional<JobRunner::Kept> JobRunner::takeKept()
{
    if (!m_lastResult)
        return std::nullopt;
    Kept kept{*m_lastResult, m_lastFootprint};
    m_lastResult.reset();
    m_lastFootprint = {};
    return kept;
}

std::optional<UndoLeft> JobRunner::undoNow()
{
    const auto kept = takeKept();
    if (!kept)
        return std::nullopt;
    // Only files the job made go to the bin; moved files go back only where
    // nothing stands now.
    return JobUndo::undo(kept->result, kept->footprint);
}

bool JobRunner::undoOffThread(Undone undone)
{
    auto kept = takeKept();
    if (!kept)
        return false;
    auto scheduler = m_scheduler;
    (void)Platform::PromptTask::run([scheduler, kept = std::move(*kept), undone = std::move(undone)] {
        const UndoLeft left = JobUndo::undo(kept.result, kept.footprint);
        scheduler->post([undone, left] { undone(left); });
    });
    return true;
}

} // namespace Catch
