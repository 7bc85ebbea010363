#pragma once

#include "Platform/Threads/ReceiverLink.h"

#include <QObject>
#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform {

// Work on threads that nobody ever waits for: a look at another program's
// files, or at the user's files on a share, may block for as long as a share
// whose server stopped answering does (for ever), so it holds no thread that
// others wait for (the shared pool, long work, the end of the run), and
// whoever started it goes without waiting for it. What the work ends with is
// handed to `done` on the thread this was made on, on a later turn of its
// event loop, while this lives; once it is gone, whatever comes is dropped,
// and work of its that has not begun never does. The work must own what it
// uses (copies, shared pointers): it may outlive everyone who asked for it.
//
// The threads belong to a lane, which work of one kind shares: at most as
// many of its works run at once as the lane has threads, so looks stuck on a
// share hold that many threads at most, however many were asked for; the
// rest wait their turn in the lane, and go when their owner goes.
class LooseThreads {
public:
    // Threads shared by all work of one kind, kept for the whole run (a
    // static of its user's). The end of the run never waits for them.
    class Lane {
    public:
        Lane(const char* name, int threads)
            : m_pool(new QThreadPool)
        {
            m_pool->setObjectName(QString::fromLatin1(name));
            m_pool->setMaxThreadCount(threads);
            // A thread ends as soon as it finds no more work, as a thread of
            // its own would: none is left idle to the program's end, where
            // what it keeps of its own (Qt's fonts of the thread that drew a
            // file's icon) would go after what it belongs to.
            m_pool->setExpiryTimeout(0);
        }
        // Left to the end of the process while any of its threads works
        // (one stuck may never end); deleted once none does.
        ~Lane()
        {
            if (m_pool->waitForDone(0))
                delete m_pool;
        }
        Lane(const Lane&) = delete;
        Lane& operator=(const Lane&) = delete;

        QThreadPool* pool() const { return m_pool; }
        // Works running now.
        int running() const { return m_pool->activeThreadCount(); }

    private:
        QThreadPool* const m_pool;
    };

    explicit LooseThreads(Lane& lane) : m_lane(lane), m_link(std::make_shared<Link>()) { m_link->told.bind(&m_receiver); }
    ~LooseThreads()
    {
        // Nothing is handed over after this; what was posted goes with the
        // receiver, and what is still queued is taken back unbegun. A work
        // that has just been taken off the queue finds nobody to work for.
        m_link->told.cut();
        std::lock_guard<std::mutex> lock(m_link->mutex);
        for (QRunnable* queued : m_link->queued)
            if (m_lane.pool()->tryTake(queued))
                delete queued;
        m_link->queued.clear();
    }
    LooseThreads(const LooseThreads&) = delete;
    LooseThreads& operator=(const LooseThreads&) = delete;

    template <typename Work, typename Done>
    void start(Work work, Done done)
    {
        auto* runnable = new Task<Work, Done>(m_link, std::move(work), std::move(done));
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->queued.push_back(runnable);
        m_lane.pool()->start(runnable);
    }

    // Work whose end nobody hears of.
    template <typename Work>
    void start(Work work)
    {
        start([work = std::move(work)]() mutable {
            work();
            return true;
        }, [](bool) {});
    }

private:
    struct Link {
        ReceiverLink told;
        // Works asked for that have not begun.
        std::mutex mutex;
        std::vector<QRunnable*> queued;
    };

    template <typename Work, typename Done>
    class Task : public QRunnable {
    public:
        Task(std::shared_ptr<Link> link, Work work, Done done)
            : m_link(std::move(link)), m_work(std::move(work)), m_done(std::move(done))
        {
        }

        void run() override
        {
            {
                std::lock_guard<std::mutex> lock(m_link->mutex);
                auto& queued = m_link->queued;
                queued.erase(std::remove(queued.begin(), queued.end(), this), queued.end());
            }
            if (!m_link->told.isBound())
                return;
            auto result = m_work();
            m_link->told.post([done = std::move(m_done), result = std::move(result)]() mutable { done(std::move(result)); });
        }

    private:
        std::shared_ptr<Link> m_link;
        Work m_work;
        Done m_done;
    };

    Lane& m_lane;
    QObject m_receiver;
    std::shared_ptr<Link> m_link;
};

} // namespace Platform
