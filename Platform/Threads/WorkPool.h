#pragma once

#include <QList>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <type_traits>
#include <utility>

namespace Platform {

// A pool of threads of its own for work of one kind, made once for the run
// and never deleted: the end of the run waits for what runs on it for a
// bounded time only (EndOfRun), so a task stuck on a share never holds the
// quit, and no static's destructor waits for it. Once closed, as the run
// ends, work that has not begun never does: its future is cancelled, which
// lets whoever waits for it go, and continuations attached with then() are
// not called.
class WorkPool {
public:
    WorkPool(const char* name, int threads) : m_pool(new QThreadPool)
    {
        m_pool->setObjectName(QString::fromLatin1(name));
        m_pool->setMaxThreadCount(threads);
    }
    // Those of the run are never deleted; one of a check's own goes once idle.
    ~WorkPool()
    {
        if (m_pool->waitForDone(0))
            delete m_pool;
    }
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    QThreadPool* pool() const { return m_pool; }

    // A pool for the whole run, made now and never deleted: it outlives
    // every static of the program that its work might touch, and the
    // application's end waits for what runs on it, as it does for the shared
    // pool's (an orderly quit has already waited, within a bound: EndOfRun).
    static WorkPool& forTheRun(const char* name, int threads);
    // Those made so far.
    static QList<WorkPool*> ofTheRun();
    // Closes those made so far and those made from now on.
    static void closeTheRun();

    template <typename Work>
    auto run(Work work)
    {
        using Result = std::invoke_result_t<Work&>;
        return QtConcurrent::run(m_pool, [work = std::move(work), closed = &m_closed](QPromise<Result>& promise) mutable {
            if (closed->load()) {
                promise.future().cancel();
                return;
            }
            if constexpr (std::is_void_v<Result>)
                work();
            else
                promise.addResult(work());
        });
    }

    // Work queued now is dropped unbegun, and work asked for later never begins.
    void close()
    {
        m_closed.store(true);
        m_pool->clear();
    }
    bool isClosed() const { return m_closed.load(); }

private:
    QThreadPool* const m_pool;
    std::atomic_bool m_closed = false;
};

} // namespace Platform
