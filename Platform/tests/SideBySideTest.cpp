#include "Platform/Threads/SideBySide.h"
#include "Platform/Threads/SideTask.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Platform::SideBySide;
using Platform::SideTask;

// The shared pool held to a number of threads for one case, then given back
// what it had.
class SharedPoolThreads {
public:
    explicit SharedPoolThreads(int threads) : m_before(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~SharedPoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(m_before); }
    SharedPoolThreads(const SharedPoolThreads&) = delete;
    SharedPoolThreads& operator=(const SharedPoolThreads&) = delete;

private:
    int m_before;
};

// `step` as a task of the shared pool, as the program's jobs run, or on this
// thread; waited for through a promise, which never runs it here.
std::string runAs(bool onSharedPool, const std::function<std::string()>& step)
{
    if (!onSharedPool)
        return step();
    std::promise<std::string> made;
    std::future<std::string> answer = made.get_future();
    QThreadPool::globalInstance()->start([&] { made.set_value(step()); });
    return answer.get();
}

struct PoolCase {
    const char* name;
    int threads;
    bool onSharedPool;
};

void PrintTo(const PoolCase& c, std::ostream* out) { *out << c.name; }

class SideBySideTest : public ::testing::TestWithParam<PoolCase> {};

} // namespace

// Every item is done once, and every side task's result comes back, however
// many threads the shared pool has, even when the caller is its only one.
TEST_P(SideBySideTest, EveryItemIsDoneOnceAndEveryResultComesBack)
{
    const PoolCase c = GetParam();
    const SharedPoolThreads pool(c.threads);
    const std::string answer = runAs(c.onSharedPool, [] {
        std::vector<std::atomic_int> done(1000);
        SideBySide::forEach(qsizetype(done.size()), [&](qsizetype item) { ++done[size_t(item)]; });
        for (size_t item = 0; item < done.size(); ++item)
            if (done[item] != 1)
                return "item " + std::to_string(item) + " done " + std::to_string(done[item]) + " times";

        std::vector<SideTask<int>> tasks;
        for (int k = 0; k < 8; ++k)
            tasks.push_back(SideTask<int>::start([k] { return k * k; }));
        for (int k = 0; k < 8; ++k)
            if (const int result = tasks[size_t(k)].take(); result != k * k)
                return "task " + std::to_string(k) + " gave " + std::to_string(result);
        return std::string("all done");
    });
    EXPECT_EQ(answer, "all done");
}

// A failing item fails the whole, once every item begun has ended: none is
// left running on the caller's things.
TEST_P(SideBySideTest, AFailureComesBackAfterEveryOtherItem)
{
    const PoolCase c = GetParam();
    const SharedPoolThreads pool(c.threads);
    const std::string answer = runAs(c.onSharedPool, [] {
        std::atomic_int begun = 0;
        std::atomic_int ended = 0;
        try {
            SideBySide::forEach(200, [&](qsizetype item) {
                ++begun;
                if (item == 7)
                    throw std::runtime_error("item 7 failed");
                QThread::yieldCurrentThread();
                ++ended;
            });
        } catch (const std::runtime_error& failure) {
            const int running = begun - ended - 1;
            return std::string(failure.what()) + ", " + std::to_string(running) + " others still running";
        }
        return std::string("no failure");
    });
    EXPECT_EQ(answer, "item 7 failed, 0 others still running");

    const std::string taken = runAs(c.onSharedPool, [] {
        auto task = SideTask<int>::start([]() -> int { throw std::runtime_error("the task failed"); });
        try {
            task.take();
        } catch (const std::runtime_error& failure) {
            return std::string(failure.what());
        }
        return std::string("no failure");
    });
    EXPECT_EQ(taken, "the task failed");
}

INSTANTIATE_TEST_SUITE_P(Pools, SideBySideTest,
                         ::testing::Values(PoolCase{"oneThreadCalledOnIt", 1, true},
                                           PoolCase{"oneThreadCalledBeside", 1, false},
                                           PoolCase{"twoThreadsCalledOnOne", 2, true},
                                           PoolCase{"manyThreadsCalledOnOne", 8, true},
                                           PoolCase{"manyThreadsCalledBeside", 8, false}),
                         [](const ::testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });
