#include "Platform/Input/MotionCoalescer.h"
#include "Platform/Time/ManualScheduler.h"

#include <gtest/gtest.h>

using namespace Platform;

namespace {

constexpr double kFrame = 0.016;

class MotionCoalescerTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    QList<QPointF> passed;
    MotionCoalescer coalescer{scheduler, kFrame, [this](QPointF at) { passed.append(at); }};
};

} // namespace

TEST_F(MotionCoalescerTest, AQuickLastMoveArrivesAtTheNextFrame)
{
    coalescer.offer({10, 10});
    EXPECT_EQ(passed, QList<QPointF>{QPointF(10, 10)});
    scheduler.advance(0.001);
    coalescer.offer({200, 10});
    EXPECT_EQ(passed.size(), 1) << "held until the frame is up";
    EXPECT_TRUE(coalescer.holding());
    scheduler.advance(0.014);
    EXPECT_EQ(passed.size(), 1);
    scheduler.advance(0.001);
    EXPECT_EQ(passed, (QList<QPointF>{QPointF(10, 10), QPointF(200, 10)}));
    EXPECT_FALSE(coalescer.holding());
}

TEST_F(MotionCoalescerTest, ABurstPassesOnlyItsNewestMove)
{
    coalescer.offer({0, 0});
    for (int step = 1; step <= 5; ++step) {
        scheduler.advance(0.001);
        coalescer.offer({qreal(step), 0});
    }
    scheduler.advance(kFrame);
    EXPECT_EQ(passed, (QList<QPointF>{QPointF(0, 0), QPointF(5, 0)}));
    // A move well after the last frame goes straight through.
    scheduler.advance(0.1);
    coalescer.offer({9, 9});
    EXPECT_EQ(passed.last(), QPointF(9, 9));
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST_F(MotionCoalescerTest, FlushPassesTheHeldMoveAtOnceAndDropForgetsIt)
{
    coalescer.offer({1, 1});
    coalescer.offer({2, 2});
    coalescer.flush();
    EXPECT_EQ(passed.last(), QPointF(2, 2));
    EXPECT_EQ(scheduler.pending(), 0) << "the frame's timer goes with it";

    coalescer.offer({3, 3});
    coalescer.drop();
    scheduler.advance(1);
    EXPECT_EQ(passed.size(), 2);
}
