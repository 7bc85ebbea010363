#include "Platform/Threads/LongTask.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Threads/SideBySide.h"
#include "Platform/Threads/SideTask.h"

#include <QImage>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Platform::LongTask;

// The pool of long work held to a number of threads for one case (none: as
// it is made), then given back what it had.
class LongWorkThreads {
public:
    explicit LongWorkThreads(int threads) : m_before(LongTask::pool()->maxThreadCount())
    {
        LongTask::waitForAll();
        if (threads > 0)
            LongTask::pool()->setMaxThreadCount(threads);
    }
    ~LongWorkThreads() { LongTask::pool()->setMaxThreadCount(m_before); }
    LongWorkThreads(const LongWorkThreads&) = delete;
    LongWorkThreads& operator=(const LongWorkThreads&) = delete;

    int threads() const { return LongTask::pool()->maxThreadCount(); }

private:
    int m_before;
};

// Long tasks that each, once begun, stay until they are let go one by one,
// counting how many are running at any moment.
class HeldTasks {
public:
    void start(int count)
    {
        for (int task = 0; task < count; ++task)
            (void)LongTask::run([this] { hold(); });
    }

    // Until `count` have begun.
    void waitUntilBegun(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_begun >= count; });
    }
    // Until `count` have ended.
    void waitUntilEnded(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ended >= count; });
    }
    // Lets one more go.
    void letOneGo()
    {
        const std::lock_guard lock(m_mutex);
        ++m_letGo;
        m_changed.notify_all();
    }
    void letAllGo()
    {
        const std::lock_guard lock(m_mutex);
        m_letGo = 1 << 30;
        m_changed.notify_all();
    }

    int begun()
    {
        const std::lock_guard lock(m_mutex);
        return m_begun;
    }
    int mostAtOnce()
    {
        const std::lock_guard lock(m_mutex);
        return m_mostAtOnce;
    }

private:
    void hold()
    {
        std::unique_lock lock(m_mutex);
        ++m_begun;
        ++m_running;
        m_mostAtOnce = std::max(m_mostAtOnce, m_running);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_letGo > 0; });
        --m_letGo;
        --m_running;
        ++m_ended;
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_begun = 0;
    int m_running = 0;
    int m_ended = 0;
    int m_mostAtOnce = 0;
    int m_letGo = 0;
};

// `work` as long work, waited for through a promise, which never runs it on
// this thread (a QFuture's wait may take work not begun and do it here).
std::string asLongWork(const std::function<std::string()>& work)
{
    std::promise<std::string> made;
    std::future<std::string> answer = made.get_future();
    (void)LongTask::run([&] { made.set_value(work()); });
    return answer.get();
}

class LongTaskBound : public ::testing::TestWithParam<int> {};

} // namespace

// The pool of long work is as large as the processors, and never smaller than one.
TEST(LongTask, ThePoolHasAThreadForEachProcessor)
{
    EXPECT_EQ(LongTask::pool()->maxThreadCount(), std::max(1, QThread::idealThreadCount()));
}

// Four times as many long tasks as the pool has threads, each staying until
// it is let go: as many as the pool's threads begin, the others wait their
// turn, and each one let go makes room for exactly one more. (Long work that
// gave its place in the shared pool back all ran at once, one thread each.)
TEST_P(LongTaskBound, NoMoreRunAtOnceThanThePoolHasThreads)
{
    const LongWorkThreads pool(GetParam());
    const int threads = pool.threads();
    const int count = 4 * threads;
    HeldTasks tasks;
    tasks.start(count);

    tasks.waitUntilBegun(threads);
    // Every thread is taken: nothing else starts on the pool now.
    EXPECT_FALSE(LongTask::pool()->tryStart([] {}));
    for (int ended = 1; ended <= count; ++ended) {
        tasks.letOneGo();
        tasks.waitUntilEnded(ended);
        tasks.waitUntilBegun(std::min(count, threads + ended));
        EXPECT_LE(tasks.begun(), threads + ended) << "after " << ended << " ended";
    }
    LongTask::waitForAll();
    EXPECT_EQ(tasks.mostAtOnce(), threads);
    EXPECT_EQ(tasks.begun(), count);
}

INSTANTIATE_TEST_SUITE_P(Threads, LongTaskBound, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) {
                             return info.param == 0 ? std::string("asMade") : "of" + std::to_string(info.param);
                         });

// With a pool of one, a long task that wants work done beside it still ends:
// no thread of the pool is free for the work (it holds the only one), so the
// task does that work itself, and what it hands to the shared pool comes back
// whether that pool is free or held busy.
TEST(LongTask, WorkInsideLongWorkEndsWithAPoolOfOne)
{
    for (const bool sharedPoolBusy : {false, true}) {
        SCOPED_TRACE(sharedPoolBusy ? "shared pool busy" : "shared pool free");
        const LongWorkThreads pool(1);
        std::promise<void> letGo;
        const std::shared_future<void> freed = letGo.get_future().share();
        const int sharedThreads = QThreadPool::globalInstance()->maxThreadCount();
        if (sharedPoolBusy) {
            std::vector<std::promise<void>> begun(static_cast<size_t>(sharedThreads));
            for (auto& each : begun)
                QThreadPool::globalInstance()->start([&each, freed] {
                    each.set_value();
                    freed.wait();
                });
            for (auto& each : begun)
                each.get_future().wait();
        }

        const std::string answer = asLongWork([] {
            // What an export does with the decode that feeds it.
            const auto besideRan = std::make_shared<std::atomic_bool>(false);
            const auto beside = [besideRan] { *besideRan = true; };
            if (LongTask::pool()->tryStart(beside))
                return std::string("a second thread of long work started");
            beside();

            std::vector<int> items(64, 0);
            Platform::SideBySide::forEach(qsizetype(items.size()), [&](qsizetype item) { items[size_t(item)] = int(item); });
            auto squared = Platform::SideTask<int>::start([] { return 12 * 12; });
            const int sum = std::accumulate(items.begin(), items.end(), 0);
            return "beside " + std::string(*besideRan ? "done" : "not done") + ", items " + std::to_string(sum)
                   + ", side task " + std::to_string(squared.take());
        });
        letGo.set_value();
        LongTask::waitForAll();
        EXPECT_EQ(answer, "beside done, items 2016, side task 144");
    }
}

// While long work fills every thread of its pool, work on the shared pool
// still runs, and so does Qt's own picture work, which the window waits for.
TEST(LongTask, SharedPoolWorkRunsWhileLongWorkFillsItsPool)
{
    for (const int threads : {1, 0}) {
        SCOPED_TRACE(threads == 1 ? "one thread" : "as made");
        const LongWorkThreads pool(threads);
        HeldTasks tasks;
        tasks.start(pool.threads() + 1);
        tasks.waitUntilBegun(pool.threads());

        std::promise<int> shared;
        std::future<int> sharedAnswer = shared.get_future();
        QThreadPool::globalInstance()->start([&shared] { shared.set_value(42); });
        EXPECT_EQ(sharedAnswer.get(), 42);

        // Large enough that Qt scales it in parts on the shared pool.
        QImage large(2400, 1800, QImage::Format_ARGB32_Premultiplied);
        large.fill(QColor(40, 90, 160, 200));
        const QImage fitted = large.scaled(1200, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_EQ(fitted.size(), QSize(1200, 900));
        EXPECT_EQ(fitted.pixelColor(600, 450), large.pixelColor(1200, 900));

        tasks.letAllGo();
        tasks.waitUntilEnded(pool.threads() + 1);
        LongTask::waitForAll();
    }
}

// What the user waits for now starts at once, whatever long work is
// running or queued: on one processor, long work that fills its pool with
// as much again waiting behind it holds a drag's facts or an Undo up not at
// all. (On the pool of long work, they waited for the long work ahead.)
TEST(LongTask, PromptWorkStartsWhileLongWorkFillsItsPoolAndItsQueue)
{
    for (const int threads : {1, 0}) {
        SCOPED_TRACE(threads == 1 ? "one thread" : "as made");
        const LongWorkThreads pool(threads);
        HeldTasks tasks;
        tasks.start(2 * pool.threads());
        tasks.waitUntilBegun(pool.threads());

        std::promise<std::string> prompt;
        std::future<std::string> answer = prompt.get_future();
        (void)Platform::PromptTask::run([&prompt, &tasks] {
            prompt.set_value("begun with " + std::to_string(tasks.begun()) + " long tasks begun");
        });
        EXPECT_EQ(answer.get(), "begun with " + std::to_string(pool.threads()) + " long tasks begun");

        tasks.letAllGo();
        tasks.waitUntilEnded(2 * pool.threads());
        LongTask::waitForAll();
    }
}

// A pool of work closes as the run ends: what waits in its queue never
// begins, and neither does what is asked for later; whoever waits for such
// work is let go (its future is cancelled) and its continuations are not
// called. Work under way when it closes ends as usual.
TEST(WorkPool, ClosedWorkNotBegunNeverBeginsAndLetsItsWaitersGo)
{
    Platform::WorkPool pool("test", 1);
    std::promise<void> letGo;
    const std::shared_future<void> freed = letGo.get_future().share();
    std::promise<void> begun;
    QFuture<int> running = pool.run([&begun, freed] {
        begun.set_value();
        freed.wait();
        return 1;
    });
    begun.get_future().wait();

    std::atomic_int queuedRan = 0;
    std::atomic_bool continued = false;
    QList<QFuture<int>> queued;
    for (int each = 0; each < 50; ++each)
        queued << pool.run([&queuedRan] { return ++queuedRan; });
    QFuture<void> then = pool.run([] { return 2; }).then([&continued](int) { continued = true; });

    pool.close();
    QFuture<int> later = pool.run([&queuedRan] { return ++queuedRan; });
    letGo.set_value();

    EXPECT_EQ(running.result(), 1);
    for (QFuture<int>& each : queued) {
        each.waitForFinished();
        EXPECT_TRUE(each.isCanceled());
    }
    later.waitForFinished();
    EXPECT_TRUE(later.isCanceled());
    then.waitForFinished();
    EXPECT_FALSE(continued.load());
    EXPECT_TRUE(pool.pool()->waitForDone(120000));
    EXPECT_EQ(queuedRan.load(), 0);
}
