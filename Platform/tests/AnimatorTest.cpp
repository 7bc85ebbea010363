#include "Platform/Motion/Animator.h"
#include "Platform/Motion/Easing.h"
#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.advanceTo(10);
        animator.drive(clock, &link, false);
    }
    void at(double seconds)
    {
        clock.advanceTo(seconds);
        link.tick();
    }

    ManualClock clock;
    ManualDisplayLink link;
    Animator animator;
};

} // namespace

TEST_F(AnimatorTest, AnEasedMoveIsReadAtTheClocksTimeAndStopsTheLinkAtItsEnd)
{
    EXPECT_EQ(animator.value(0, 7), 7) << "never set: the fallback";
    animator.jump(0, 0);
    QSignalSpy frames(&animator, &Animator::frame);
    animator.animate(0, 10, Curve::ease(0.2));
    EXPECT_TRUE(link.isRunning());
    EXPECT_EQ(animator.target(0), 10);
    at(10.1);
    EXPECT_NEAR(animator.value(0), 10 * Easing::ease(0.5), 1e-9);
    EXPECT_TRUE(animator.moving(0));
    at(10.2);
    EXPECT_EQ(animator.value(0), 10);
    EXPECT_FALSE(animator.moving());
    EXPECT_FALSE(link.isRunning());
    EXPECT_EQ(frames.count(), 2);
}

TEST_F(AnimatorTest, AnInterruptedSpringCarriesItsMomentum)
{
    animator.jump(0, 0);
    animator.animate(0, 100, Curve::spring(0.3, 0.8));
    at(10.05);
    const double early = animator.value(0);
    EXPECT_GT(early, 0);
    // Sent back home while it rushes out, it first goes on outwards.
    animator.animate(0, 0, Curve::spring(0.3, 0.8));
    clock.advanceTo(10.06);
    EXPECT_GT(animator.value(0), early);
    at(12);
    EXPECT_EQ(animator.value(0), 0);
    EXPECT_FALSE(link.isRunning());
}

TEST_F(AnimatorTest, ReduceMotionLandsEveryMoveAtOnce)
{
    animator.drive(clock, &link, true);
    EXPECT_TRUE(animator.reduceMotion());
    animator.jump(0, 0);
    animator.animate(0, 5, Curve::spring(0.25, 0.8));
    EXPECT_EQ(animator.value(0), 5);
    EXPECT_FALSE(animator.moving());
    EXPECT_FALSE(link.isRunning());
}

TEST_F(AnimatorTest, AnotherClockBringsEveryValueToRestAtItsTarget)
{
    animator.jump(0, 0);
    animator.animate(0, 1, Curve::ease(1));
    ManualClock other;
    ManualDisplayLink otherLink;
    animator.drive(other, &otherLink, false);
    EXPECT_FALSE(link.isRunning());
    EXPECT_EQ(animator.value(0), 1);
    animator.animate(0, 2, Curve::ease(1));
    EXPECT_TRUE(otherLink.isRunning());
    other.advanceTo(0.5);
    EXPECT_NEAR(animator.value(0), 1 + Easing::ease(0.5), 1e-9);
}

TEST_F(AnimatorTest, ADelayedMoveHoldsStillUntilItsStartAndThenRunsItsFullCourse)
{
    animator.jump(0, 0);
    animator.animate(0, 10, Curve::ease(0.2), 0.1);
    EXPECT_TRUE(link.isRunning());
    EXPECT_TRUE(animator.moving(0)) << "waiting to start counts as moving";
    at(10.05);
    EXPECT_EQ(animator.value(0), 0);
    at(10.2);
    EXPECT_NEAR(animator.value(0), 10 * Easing::ease(0.5), 1e-9);
    at(10.3);
    EXPECT_EQ(animator.value(0), 10);
    EXPECT_FALSE(animator.moving(0));
}
