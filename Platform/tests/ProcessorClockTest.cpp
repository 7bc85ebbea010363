#include "Platform/Time/ProcessorClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using Platform::ProcessorClock;

namespace {

// Work on a core until this thread has spent the given processor seconds.
void spend(double seconds)
{
    const ProcessorClock own(ProcessorClock::Scope::thread);
    std::atomic<unsigned> churn = 0;
    while (own.seconds() < seconds)
        churn.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

// A thread that waits for another's work spends next to nothing of its own,
// however long it waits; the process's clock counts the other's work.
TEST(ProcessorClockTest, AThreadCountsItsOwnWorkAndTheProcessEveryThreads)
{
    const ProcessorClock waiting(ProcessorClock::Scope::thread);
    const ProcessorClock everyone(ProcessorClock::Scope::process);
    std::thread worker([] { spend(0.3); });
    worker.join();
    EXPECT_LT(waiting.seconds(), 0.1);
    EXPECT_GE(everyone.seconds(), 0.3);
}

TEST(ProcessorClockTest, RestartingCountsFromThen)
{
    ProcessorClock own(ProcessorClock::Scope::thread);
    spend(0.2);
    EXPECT_GE(own.seconds(), 0.2);
    own.restart();
    EXPECT_LT(own.seconds(), 0.1);
}
