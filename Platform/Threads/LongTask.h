#pragma once

#include "Platform/Threads/WorkPool.h"

#include <QThreadPool>

#include <utility>

namespace Platform {

// Long work: a decode, an export, a job, a scan. It runs on a pool of its
// own with a thread for each processor, so long work queued behind as much
// of it as there are processors waits its turn there, and the shared pool
// stays free for what has to come back soon: Qt does its own large picture
// work there (scaling, format conversion, the blur of a shadow) and the
// window waits for it, and side work (SideTask, SideBySide) is done there.
// What the user waits for now (a drag's facts, an Undo) is PromptTask's, and
// never queues behind long work.
//
// Long work never waits for other long work: on one processor this pool has
// one thread, the waiting task's own. What a long task needs done beside it
// goes to SideTask or SideBySide, or to this pool only through tryStart(),
// doing it on its own thread when no thread of the pool is free.
//
// Nor does it look at a file that may lie on a share whose server stopped
// while nothing but its own caller waits for it: such looks are
// LooseThreads'.
//
// Eight "Make it a JPG" jobs of an 8000 × 6000 PNG dropped at once on one
// processor (bench/jobs_at_once_bench): with every long task giving its place
// in the shared pool back, 33 threads, 1.27 GB at the peak and the first
// result at 7.5 s, with the last; on this pool 5 threads, 210 MB, the first
// result at 1 s and the last at the same 7.5 s.
class LongTask {
public:
    // The work on the pool of long work; once the run ends, work not begun
    // never does (WorkPool).
    template <typename Work>
    static auto run(Work work)
    {
        return workPool().run(std::move(work));
    }

    // The pool of long work, made the first time it is asked for.
    static QThreadPool* pool() { return workPool().pool(); }
    static WorkPool& workPool();

    // Until no long or prompt work is queued or running, and none on the
    // shared pool either (what they left there).
    static void waitForAll();
};

} // namespace Platform
