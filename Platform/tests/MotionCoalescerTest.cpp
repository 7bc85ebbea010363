#include "Platform/Input/MotionCoalescer.h"
#include "Platform/Time/ManualScheduler.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Platform;

namespace {

class MotionCoalescerTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    int passed = 0;
    std::unique_ptr<MotionCoalescer> coalescer =
        std::make_unique<MotionCoalescer>(scheduler, [this] { ++passed; });
};

} // namespace

TEST_F(MotionCoalescerTest, MovesReadTogetherPassAsOneRightAfterThemWithoutWaitingForAFrame)
{
    coalescer->offer();
    coalescer->offer();
    coalescer->offer();
    EXPECT_EQ(passed, 0) << "passed on only once the events read with it are handled";
    EXPECT_TRUE(coalescer->holding());
    scheduler.flush();
    EXPECT_EQ(passed, 1) << "a burst is one move, passed at once: no time went by";
    EXPECT_FALSE(coalescer->holding());

    // A quick last move a millisecond later is passed on as soon as it is read.
    scheduler.advance(0.001);
    coalescer->offer();
    scheduler.flush();
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(scheduler.pending(), 0) << "nothing waits for a time";
}

TEST_F(MotionCoalescerTest, FlushPassesTheHeldMoveAtOnceDropForgetsItAndAGoneCoalescerPassesNothing)
{
    coalescer->offer();
    coalescer->flush();
    EXPECT_EQ(passed, 1);
    scheduler.flush();
    EXPECT_EQ(passed, 1) << "the posted passing finds nothing held";

    coalescer->offer();
    coalescer->drop();
    scheduler.flush();
    EXPECT_EQ(passed, 1);

    coalescer->offer();
    coalescer.reset();
    scheduler.flush();
    EXPECT_EQ(passed, 1);
}
