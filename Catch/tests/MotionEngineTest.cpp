#include "Platform/Motion/Easing.h"
#include "Platform/Motion/Spring.h"
#include "Platform/Motion/Track.h"

#include <QList>
#include <QtNumeric>
#include <cmath>
#include <gtest/gtest.h>

using namespace Platform;

TEST(SpringTest, ResponseAndDampingGiveStiffnessAndDampingCoefficient)
{
    const Spring spring = Spring::resting(5, 0.3, 0.8);
    EXPECT_DOUBLE_EQ(spring.k, 438.6490844928604);
    EXPECT_DOUBLE_EQ(spring.c, 33.51032163829113);
    EXPECT_EQ(spring.x, 5);
    EXPECT_EQ(spring.target, 5);
    EXPECT_EQ(spring.v, 0);
}

TEST(SpringTest, AStepIsFourEqualSemiImplicitEulerSteps)
{
    Spring spring = Spring::resting(0, 0.3, 0.8);
    spring.target = 100;
    double x = 0, v = 0;
    const double s = 0.016 / 4;
    for (int i = 0; i < 4; ++i) {
        const double a = -spring.k * (x - 100) - spring.c * v;
        v += s * a;
        x += s * v;
    }
    EXPECT_TRUE(spring.step(0.016));
    EXPECT_DOUBLE_EQ(spring.x, x);
    EXPECT_DOUBLE_EQ(spring.v, v);
}

TEST(SpringTest, SettlingBoundsScaleWithTheTargetAndAreStrict)
{
    struct Case {
        double target;
        double offset;
        double velocity;
        bool settles;
    };
    // Stiffness and damping 0, so a step moves the spring by v * dt only;
    // a tiny step keeps the test at the bounds.
    const QList<Case> cases{
        {0, 0.0019, 0.0099, true},   {0, 0.0021, 0, false},      {0, 0, 0.0101, false},
        {640, 1.27, 6.39, true},     {640, 1.29, 0, false},      {640, 0, 6.41, false},
        {-640, 1.27, -6.39, true},   {0.5, 0.0019, 0, true},     {0.5, 0.0021, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " " << c.offset << " " << c.velocity);
        Spring spring;
        spring.target = c.target;
        spring.x = c.target + c.offset;
        spring.v = c.velocity;
        EXPECT_EQ(spring.step(1e-9), !c.settles);
        if (c.settles) {
            EXPECT_EQ(spring.x, c.target);
            EXPECT_EQ(spring.v, 0);
        }
    }
}

TEST(SpringTest, ASettledSpringStaysSettled)
{
    Spring spring = Spring::resting(640, 0.3, 0.8);
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(spring.step(1.0 / 60));
    EXPECT_EQ(spring.x, 640);
}

TEST(SpringTest, ASpringComesToRestAtItsTarget)
{
    Spring spring = Spring::resting(32, 0.38, 0.76);
    spring.target = 384;
    int frames = 0;
    while (spring.step(1.0 / 60) && frames < 600)
        ++frames;
    EXPECT_LT(frames, 600);
    EXPECT_EQ(spring.x, 384);
}

TEST(EasingTest, BezierEndsAreExactAndTheMiddleIsSymmetric)
{
    EXPECT_EQ(Easing::bezier(0, 0.42, 0, 0.58, 1), 0);
    EXPECT_EQ(Easing::bezier(1, 0.42, 0, 0.58, 1), 1);
    EXPECT_EQ(Easing::bezier(-2, 0.42, 0, 0.58, 1), 0);
    EXPECT_EQ(Easing::bezier(3, 0.42, 0, 0.58, 1), 1);
    EXPECT_EQ(Easing::bezier(qQNaN(), 0.42, 0, 0.58, 1), 0);
    EXPECT_NEAR(Easing::bezier(0.5, 0.42, 0, 0.58, 1), 0.5, 1e-9);
    EXPECT_NEAR(Easing::easeInOut(0.25) + Easing::easeInOut(0.75), 1.0, 1e-9);
    // Ease-out runs ahead of a straight line; ease-in-out starts behind it.
    EXPECT_GT(Easing::ease(0.25), 0.25);
    EXPECT_LT(Easing::easeInOut(0.25), 0.25);
    // The same answer every time.
    EXPECT_EQ(Easing::ease(0.3), Easing::ease(0.3));
}

TEST(EasingTest, BezierFollowsTheCurveItDescribes)
{
    // With control points on the diagonal the curve is the straight line.
    for (double t : {0.1, 0.37, 0.5, 0.81})
        EXPECT_NEAR(Easing::bezier(t, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3), t, 1e-9);
}

TEST(TrackTest, ASpringTrackLandsExactlyOnTheAskedTime)
{
    Track track = Track::resting(0, 0, Curve::spring(0.3, 0.8));
    track.retarget(1, Curve::spring(0.3, 0.8), 0);
    // A time that is not a whole number of steps: the last step is shorter.
    const double T = 0.1 + 0.3 / 960;
    track.bringUpTo(T);
    EXPECT_EQ(track.time, T);

    Spring reference = Spring::resting(0, 0.3, 0.8);
    reference.target = 1;
    double t = 0;
    while (T - t > Track::springStep) {
        reference.accelerate(Track::springStep);
        t += Track::springStep;
    }
    reference.accelerate(T - t);
    EXPECT_NEAR(track.x, reference.x, 1e-12);
    EXPECT_NEAR(track.v, reference.v, 1e-9);
}

TEST(TrackTest, ReadingInPiecesLandsWhereOneReadLands)
{
    Track once = Track::resting(0, 0, Curve::spring(0.3, 0.8));
    once.retarget(10, Curve::spring(0.3, 0.8), 0);
    Track pieces = once;
    once.bringUpTo(0.25);
    for (int i = 1; i <= 24; ++i)
        pieces.bringUpTo(0.25 * i / 24);
    EXPECT_NEAR(pieces.x, once.x, 1e-6);
}

TEST(TrackTest, AnEasedMoveDependsOnTheTimeAlone)
{
    Track track = Track::resting(0, 2, Curve::easeInOut(0.3));
    track.retarget(1, Curve::easeInOut(0.3), 2);
    track.bringUpTo(2.3);
    EXPECT_EQ(track.x, 1);
    track.bringUpTo(2.15);  // an earlier time after a later one: the value is the time's own
    EXPECT_NEAR(track.x, 0.5, 1e-9);
    EXPECT_EQ(track.time, 2.3);
}
