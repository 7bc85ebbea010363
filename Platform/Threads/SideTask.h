#pragma once

#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>
#include <utility>

namespace Platform {

// Work done beside the thread that will wait for it: a thread of the shared
// pool that is free now takes it at once; when none is, or the one that took
// it has not begun by the time take() is called, the waiting thread does it
// itself. So take() waits only for work a thread has begun, never for work
// queued behind other work, and long work (LongTask) or a task of the shared
// pool may start and take these however few threads the pool has free (on
// one processor, one, perhaps the task's own). A task is taken before
// anything its work uses goes away.
template <typename Result>
class SideTask {
public:
    // None: nothing to take.
    SideTask() = default;

    template <typename Work>
    static SideTask start(Work work)
    {
        SideTask task;
        task.m_state = std::make_shared<State>(std::move(work));
        task.m_result = task.m_state->work.get_future();
        // Not started when no thread is free: take() does it then.
        QThreadPool::globalInstance()->tryStart([state = task.m_state] { state->runUnlessTaken(); });
        return task;
    }

    bool isValid() const { return m_result.valid(); }

    // The work's result (or its exception), once it is done; done here when
    // no thread has begun it. Once per task.
    Result take()
    {
        m_state->runUnlessTaken();
        return m_result.get();
    }

private:
    struct State {
        explicit State(auto work) : work(std::move(work)) {}

        void runUnlessTaken()
        {
            if (!taken.exchange(true))
                work();
        }

        std::packaged_task<Result()> work;
        std::atomic_bool taken = false;
    };

    std::shared_ptr<State> m_state;
    std::future<Result> m_result;
};

} // namespace Platform
