#pragma once

#include "Platform/Threads/WorkPool.h"

#include <QThreadPool>

#include <utility>

namespace Platform {

// Work the user waits for now: a drag's facts and previews, the picture of
// a result just made, an Undo. It runs on a pool of its own with a thread
// for each processor (two at least), so it starts at once however much long
// work (LongTask) is running or queued: on one processor, the next drag's
// offers never wait for a job or an export to end.
//
// Such work reads the user's files, which may lie on a share whose server
// stopped answering: a task stuck there holds one thread of this pool and
// nothing else, and the end of the run does not wait for it (WorkPool).
class PromptTask {
public:
    // Once the run ends, work not begun never does (WorkPool).
    template <typename Work>
    static auto run(Work work)
    {
        return workPool().run(std::move(work));
    }

    static QThreadPool* pool() { return workPool().pool(); }
    static WorkPool& workPool();
};

} // namespace Platform
