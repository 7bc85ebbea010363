#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace Platform {

// Long work on the shared pool: a decode, an export, a job, a scan. While it
// runs, its thread gives its place in the pool back (releaseThread), so the
// pool starts another thread for work queued meanwhile. Qt does its own large
// picture work on that pool (scaling, format conversion, the blur of a
// shadow) and the window waits for it: on one processor the pool has one
// place, and long work holding it froze the window until it ended, or for
// ever when that work waited for the window. Side work (SideTask) is short
// and keeps its place, so the pool still bounds how much of it runs at once.
class LongTask {
public:
    // The work on the shared pool, as a long task.
    template <typename Work>
    static auto run(Work work)
    {
        return QtConcurrent::run([work = std::move(work)]() mutable {
            const LongTask running;
            return work();
        });
    }

    // Held by a thread of the shared pool while it does long work.
    LongTask() { QThreadPool::globalInstance()->releaseThread(); }
    ~LongTask() { QThreadPool::globalInstance()->reserveThread(); }
    LongTask(const LongTask&) = delete;
    LongTask& operator=(const LongTask&) = delete;
};

} // namespace Platform
