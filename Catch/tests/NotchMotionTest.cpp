#include "Catch/Panel/NotchMotion.h"

#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"

#include <gtest/gtest.h>

using namespace Catch;
using Key = NotchMotion::Key;

namespace {

class NotchMotionTest : public ::testing::Test {
protected:
    NotchMotionTest()
    {
        motion.setHost(&link);
        QObject::connect(&motion, &NotchMotion::liquidChanged, [this] { ++published; });
    }

    // One display refresh, the given seconds after the last.
    void frameAfter(double seconds)
    {
        clock.advance(seconds);
        link.tick();
    }

    Platform::ManualClock clock;
    Platform::ManualDisplayLink link;
    NotchMotion motion{NotchSpot{QSizeF(180, 32), false}, clock, false};
    int published = 0;
};

} // namespace

TEST_F(NotchMotionTest, StartsAtRestAtTheNotch)
{
    EXPECT_EQ(motion.liquid(), (Liquid{180, 32, 430, 32, 0}));
    for (Key key : {Key::w, Key::h, Key::dx, Key::dy, Key::dr}) {
        const auto& spring = motion.spring(key);
        EXPECT_EQ(spring.x, spring.target);
        EXPECT_EQ(spring.v, 0);
        EXPECT_DOUBLE_EQ(spring.k, 438.6490844928604);
        EXPECT_DOUBLE_EQ(spring.c, 33.51032163829113);
    }
    EXPECT_FALSE(motion.isRunning());
}

TEST_F(NotchMotionTest, AMoveStartsTheLinkWhichStepsUntilEverySpringSettles)
{
    motion.move(Key::w, 640, 0.30, 0.72);
    EXPECT_TRUE(link.isRunning());
    EXPECT_EQ(published, 0);
    const auto& w = motion.spring(Key::w);
    EXPECT_DOUBLE_EQ(w.k, Platform::Spring::stiffness(0.30));
    EXPECT_DOUBLE_EQ(w.c, Platform::Spring::dampingCoefficient(0.30, 0.72));

    int frames = 0;
    while (link.isRunning() && frames < 1000) {
        frameAfter(1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(published, frames);
    EXPECT_EQ(motion.liquid().width, 640);
    EXPECT_EQ(link.starts(), 1);
}

TEST_F(NotchMotionTest, AMoveWhileRunningOnlyChangesTheTarget)
{
    motion.move(Key::w, 640, 0.30, 0.72);
    frameAfter(1.0 / 60);
    frameAfter(1.0 / 60);
    const auto before = motion.spring(Key::w);
    motion.move(Key::w, 540, 0.38, 0.70);
    const auto& after = motion.spring(Key::w);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.v, before.v);
    EXPECT_EQ(after.target, 540);
    EXPECT_EQ(link.starts(), 1);
}

TEST_F(NotchMotionTest, ALateFrameStepsOnlyAsFarAsTheLongestFrame)
{
    motion.move(Key::h, 384, 0.38, 0.76);
    Platform::Spring expected = motion.spring(Key::h);
    frameAfter(0.5);
    expected.step(0.034);
    EXPECT_EQ(motion.spring(Key::h).x, expected.x);
    EXPECT_EQ(motion.spring(Key::h).v, expected.v);

    // An ordinary frame steps by the time that passed.
    frameAfter(0.01);
    expected.step(0.01);
    EXPECT_NEAR(motion.spring(Key::h).x, expected.x, 1e-9);
}

TEST_F(NotchMotionTest, PlacingOnlyAHeightLeavesTheOtherSpringsAlone)
{
    motion.move(Key::w, 640, 0.3, 0.72);
    motion.move(Key::dr, 20, 0.28, 0.55);
    frameAfter(1.0 / 60);
    const auto w = motion.spring(Key::w);
    const auto dr = motion.spring(Key::dr);
    const int before = published;
    motion.place(std::nullopt, 112, std::nullopt);
    EXPECT_EQ(published, before + 1);
    EXPECT_EQ(motion.liquid().height, 112);
    EXPECT_EQ(motion.spring(Key::h).v, 0);
    EXPECT_EQ(motion.spring(Key::w).x, w.x);
    EXPECT_EQ(motion.spring(Key::w).v, w.v);
    EXPECT_EQ(motion.spring(Key::dr).x, dr.x);
    EXPECT_EQ(motion.spring(Key::dr).v, dr.v);
    EXPECT_TRUE(link.isRunning());  // placing neither starts nor stops the link
}

TEST_F(NotchMotionTest, PlacingTheDropPutsItsThreeSpringsAtRest)
{
    motion.move(Key::dx, 500, 0.32, 0.55);
    motion.place(std::nullopt, std::nullopt, NotchMath::Drop{600, 122, 14});
    EXPECT_EQ(motion.liquid(), (Liquid{180, 32, 600, 122, 14}));
    const auto& dx = motion.spring(Key::dx);
    EXPECT_EQ(dx.target, 600);
    EXPECT_DOUBLE_EQ(dx.k, Platform::Spring::stiffness(NotchMotion::restingResponse));
}

TEST_F(NotchMotionTest, ReduceMotionLandsEveryMoveAtOnceWithoutALink)
{
    motion.setReduceMotion(true);
    motion.move(Key::w, 640, 0.30, 0.72);
    EXPECT_EQ(motion.liquid().width, 640);
    EXPECT_EQ(published, 1);
    EXPECT_FALSE(link.isRunning());
    EXPECT_DOUBLE_EQ(motion.spring(Key::w).c, Platform::Spring::dampingCoefficient(0.30, 1.0));
}

TEST_F(NotchMotionTest, WithoutAHostAMovePublishesWhereTheSpringsAre)
{
    motion.setHost(nullptr);
    motion.move(Key::w, 640, 0.30, 0.72);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(motion.liquid().width, 180);  // the spring has not moved yet
    EXPECT_FALSE(link.isRunning());
}

TEST_F(NotchMotionTest, AGoneHostIsNoHost)
{
    auto* passing = new Platform::ManualDisplayLink;
    motion.setHost(passing);
    delete passing;
    motion.move(Key::w, 640, 0.30, 0.72);
    EXPECT_EQ(published, 1);
}

TEST_F(NotchMotionTest, ADriverStepsAManualMotionItself)
{
    motion.setManual(true);
    motion.move(Key::w, 640, 0.30, 0.72);
    EXPECT_EQ(published, 0);
    EXPECT_FALSE(link.isRunning());
    EXPECT_EQ(motion.spring(Key::w).target, 640);
    EXPECT_EQ(motion.spring(Key::w).x, 180);
    motion.advance(1.0 / 480);
    EXPECT_EQ(published, 1);
    EXPECT_GT(motion.liquid().width, 180);
    EXPECT_LT(motion.liquid().width, 640);
}

TEST_F(NotchMotionTest, ADropThatSwingsBelowZeroShowsNoDrop)
{
    motion.setManual(true);
    motion.place(std::nullopt, std::nullopt, NotchMath::Drop{430, 60, 26});
    motion.move(Key::dr, 0, 0.36, 0.60);
    double lowest = 1;
    for (int i = 0; i < 480; ++i) {
        motion.advance(1.0 / 480);
        lowest = std::min(lowest, motion.spring(Key::dr).x);
        EXPECT_GE(motion.liquid().dropR, 0);
    }
    EXPECT_LT(lowest, 0);  // the spring itself overshot
}

TEST_F(NotchMotionTest, ANewHostTakesOverFromTheOld)
{
    motion.move(Key::w, 640, 0.3, 0.72);
    ASSERT_TRUE(link.isRunning());
    Platform::ManualDisplayLink other;
    motion.setHost(&other);
    EXPECT_FALSE(link.isRunning());
    motion.move(Key::h, 384, 0.38, 0.76);
    EXPECT_TRUE(other.isRunning());
    clock.advance(1.0 / 60);
    EXPECT_TRUE(other.tick());
    EXPECT_GT(motion.liquid().width, 180);
}

TEST_F(NotchMotionTest, TheLinkStopsWhenTheMotionGoes)
{
    {
        NotchMotion passing(NotchSpot{}, clock, false);
        passing.setHost(&link);
        passing.move(Key::w, 640, 0.3, 0.72);
        EXPECT_TRUE(link.isRunning());
    }
    EXPECT_FALSE(link.isRunning());
    EXPECT_FALSE(link.tick());
}
