// Loose work is bounded by its lane however much of it is stuck, and what
// its owner no longer wants never runs: works that stay until they are let
// go stand for looks stuck on a share.
#include "Platform/Threads/LooseThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace {

using Platform::LooseThreads;

// Works that, once begun, stay until the gate opens; counts how many have
// begun and how many run at once at most.
class StuckLooks {
public:
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_begun;
        ++m_running;
        m_most = std::max(m_most, m_running);
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        --m_running;
    }
    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void waitUntilBegun(int count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_begun >= count; });
    }
    int begun()
    {
        std::lock_guard lock(m_mutex);
        return m_begun;
    }
    int most()
    {
        std::lock_guard lock(m_mutex);
        return m_most;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_begun = 0;
    int m_running = 0;
    int m_most = 0;
};

// Turns the event loop until the state holds, as long as a busy machine needs.
bool turnLoopUntil(const std::function<bool()>& state)
{
    QElapsedTimer waited;
    waited.start();
    while (!state() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return state();
}

struct LaneBound {
    int threads;
    int asked;
};

class LooseThreadsBound : public ::testing::TestWithParam<LaneBound> {};

TEST_P(LooseThreadsBound, NoMoreRunAtOnceThanTheLaneHasThreadsAndTheRestRunInTurn)
{
    const LaneBound bound = GetParam();
    LooseThreads::Lane lane("test", bound.threads);
    LooseThreads threads(lane);
    StuckLooks stuck;
    int told = 0;
    for (int each = 0; each < bound.asked; ++each)
        threads.start([&stuck] {
            stuck.pass();
            return 1;
        }, [&told](int one) { told += one; });

    stuck.waitUntilBegun(std::min(bound.threads, bound.asked));
    EXPECT_EQ(stuck.begun(), std::min(bound.threads, bound.asked));

    stuck.open();
    ASSERT_TRUE(turnLoopUntil([&] { return told == bound.asked; }));
    EXPECT_EQ(stuck.begun(), bound.asked);
    EXPECT_LE(stuck.most(), bound.threads);
    EXPECT_TRUE(lane.pool()->waitForDone(120000));
}

INSTANTIATE_TEST_SUITE_P(Lanes, LooseThreadsBound,
                         ::testing::Values(LaneBound{1, 1}, LaneBound{1, 5}, LaneBound{2, 7}, LaneBound{4, 3}, LaneBound{4, 60}));

TEST(LooseThreads, WorkNotBegunWhenItsOwnerGoesNeverBeginsAndWhatEndsAfterIsNotTold)
{
    LooseThreads::Lane lane("test", 1);
    StuckLooks stuck;
    std::atomic_int queuedBegun = 0;
    bool toldStuck = false;
    auto owner = std::make_unique<LooseThreads>(lane);
    // The one thread is taken by a work that stays (a look stuck on a share).
    owner->start([&stuck] {
        stuck.pass();
        return true;
    }, [&toldStuck](bool) { toldStuck = true; });
    stuck.waitUntilBegun(1);
    for (int each = 0; each < 50; ++each)
        owner->start([&queuedBegun] {
            ++queuedBegun;
            return true;
        }, [](bool) {});

    owner.reset();
    stuck.open();
    ASSERT_TRUE(lane.pool()->waitForDone(120000));
    QCoreApplication::processEvents();

    EXPECT_EQ(queuedBegun.load(), 0);
    EXPECT_FALSE(toldStuck);
}

TEST(LooseThreads, WhatAWorkEndsWithIsToldOnTheOwnersThreadWhileTheOwnerLives)
{
    LooseThreads::Lane lane("test", 2);
    LooseThreads threads(lane);
    std::optional<Qt::HANDLE> toldOn;
    threads.start([] { return 7; }, [&toldOn](int seven) {
        if (seven == 7)
            toldOn = QThread::currentThreadId();
    });
    ASSERT_TRUE(turnLoopUntil([&] { return toldOn.has_value(); }));
    EXPECT_EQ(*toldOn, QThread::currentThreadId());
    EXPECT_TRUE(lane.pool()->waitForDone(120000));
}

} // namespace
