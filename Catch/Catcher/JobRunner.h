#pragma once

#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobOutcome.h"
#include "Catch/Catcher/UndoLeft.h"
#include "Platform/Time/Scheduler.h"
#include "ToolKit/Jobs/FileJobResult.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace Catch {

// What both faces of the catcher do once files are dropped on a job: the job
// runs on a worker thread after a note of what stood on disk (its
// footprint), its outcome comes back on the main thread, the last result is
// kept, and undo reverses it. The callbacks run on the scheduler's thread;
// whoever passes one guards it against its owner having gone.
class JobRunner {
public:
    using RunFileJob = ToolKit::FileJobResult (*)(const QString& jobId, const QList<QUrl>& files);
    using Ended = std::function<void(const JobOutcome& outcome)>;
    using Undone = std::function<void(const UndoLeft& left)>;

    explicit JobRunner(std::shared_ptr<Platform::Scheduler> scheduler);

    // Whether the worker gives the memory a finished job freed back to the
    // system, rather than leave it to a program that stays running.
    bool givesMemoryBack = false;

    // Runs the job as long work; ended gets the outcome.
    void run(RunFileJob runFileJob, const QString& jobId, const QList<QUrl>& files, Ended ended) const;
    // The worker's part: the footprint, then the job, whose failure (of any
    // kind) becomes a message; the result carries what the job's writing
    // steps told of what they wrote (MadeOutputs).
    static JobOutcome work(RunFileJob runFileJob, const QString& jobId, const QList<QUrl>& files);

    // The result undo would reverse.
    const std::optional<ToolKit::FileJobResult>& lastResult() const { return m_lastResult; }
    // Keeps a result, with what stood on disk before it, for undo (none
    // forgets the last).
    void keep(const std::optional<ToolKit::FileJobResult>& result, const JobFootprint& footprint);

    // Reverses the kept result here and now and forgets it; gives what it
    // left, or nothing when no result was kept.
    std::optional<UndoLeft> undoNow();
    // The same off the main thread (putting files back touches the disk and
    // the bin, which can be slow), as prompt work, so it never waits for a
    // job that runs or is queued; undone gets what was left. False, and
    // nothing runs, when no result was kept.
    bool undoOffThread(Undone undone);

private:
    struct Kept {
        ToolKit::FileJobResult result;
        JobFootprint footprint;
    };
    std::optional<Kept> takeKept();

    std::shared_ptr<Platform::Scheduler> m_scheduler;
    std::optional<ToolKit::FileJobResult> m_lastResult;
    JobFootprint m_lastFootprint;
};

} // namespace Catch
