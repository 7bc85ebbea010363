#include "Catch/Panel/FilmClock.h"

#include "Platform/Motion/Spring.h"

#include <gtest/gtest.h>

using namespace Catch;
using Curve = FilmClock::Curve;

TEST(FilmClockTest, TimeNeverGoesBack)
{
    FilmClock clock;
    EXPECT_EQ(clock.now(), 0);
    clock.advance(2.5);
    clock.advance(1.0);
    EXPECT_EQ(clock.now(), 2.5);
}

TEST(FilmClockTest, AnEaseInOutMoveReadsItsCurveAtExactTimes)
{
    FilmClock clock;
    clock.advance(2);
    EXPECT_EQ(clock.value("fade", 1, Curve::easeInOut(0.3), 0, 0.0), 0);
    struct Case {
        double time;
        double value;
    };
    const QList<Case> cases{{2.0, 0.0}, {2.075, FilmClock::bezier(0.25, 0.42, 0, 0.58, 1)}, {2.15, 0.5},
                            {2.3, 1.0}, {5.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        clock.advance(c.time);
        EXPECT_NEAR(clock.value("fade", 1, Curve::easeInOut(0.3)), c.value, 1e-9);
    }
}

TEST(FilmClockTest, AnEaseMoveRunsAheadOfAStraightLine)
{
    FilmClock clock;
    clock.value("x", 10, Curve::ease(1.0), 0, 0.0);
    clock.advance(0.25);
    const double value = clock.value("x", 10, Curve::ease(1.0));
    EXPECT_NEAR(value, 10 * FilmClock::bezier(0.25, 0, 0, 0.58, 1), 1e-9);
    EXPECT_GT(value, 2.5);
}

TEST(FilmClockTest, AFirstReadWithoutAnInitialValueIsAtItsTarget)
{
    FilmClock clock;
    clock.advance(3);
    EXPECT_EQ(clock.value("tile.0", 1, Curve::spring(0.3, 0.8)), 1);
    clock.advance(4);
    EXPECT_EQ(clock.value("tile.0", 1, Curve::spring(0.3, 0.8)), 1);
}

TEST(FilmClockTest, AnInitialValueMovesToTheTargetAfterTheDelay)
{
    FilmClock clock;
    EXPECT_EQ(clock.value("tile.1", 1, Curve::easeInOut(0.2), 0.5, 0.0), 0);
    clock.advance(0.5);
    EXPECT_EQ(clock.value("tile.1", 1, Curve::easeInOut(0.2), 0.5, 0.0), 0);
    clock.advance(0.6);
    EXPECT_NEAR(clock.value("tile.1", 1, Curve::easeInOut(0.2), 0.5, 0.0), 0.5, 1e-9);
}

TEST(FilmClockTest, ReadingTwiceAtOneTimeChangesNothing)
{
    FilmClock clock;
    clock.value("s", 0, Curve::spring(0.3, 0.8), 0, 0.0);
    clock.value("s", 5, Curve::spring(0.3, 0.8));
    clock.advance(0.1);
    const double first = clock.value("s", 5, Curve::spring(0.3, 0.8));
    const auto track = clock.tracks().value("s");
    const double second = clock.value("s", 5, Curve::spring(0.3, 0.8));
    EXPECT_EQ(first, second);
    EXPECT_EQ(clock.tracks().value("s").x, track.x);
    EXPECT_EQ(clock.tracks().value("s").v, track.v);
    EXPECT_EQ(clock.tracks().size(), 1);
}

TEST(FilmClockTest, ASpringFollowsTheSameStepsWhateverTheFrameRate)
{
    FilmClock coarse;
    FilmClock fine;
    for (FilmClock* clock : {&coarse, &fine}) {
        clock->value("w", 180, Curve::spring(0.3, 0.72));
        clock->value("w", 640, Curve::spring(0.3, 0.72));
    }
    coarse.advance(0.5);
    const double once = coarse.value("w", 640, Curve::spring(0.3, 0.72));
    for (int frame = 1; frame <= 30; ++frame) {
        fine.advance(0.5 * frame / 30);
        fine.value("w", 640, Curve::spring(0.3, 0.72));
    }
    EXPECT_NEAR(fine.value("w", 640, Curve::spring(0.3, 0.72)), once, 1e-6);

    // And both match the spring stepped by hand in steps of at most 1/960 s.
    Platform::Spring reference = Platform::Spring::resting(180, 0.3, 0.72);
    reference.target = 640;
    for (int i = 0; i < 480; ++i)
        reference.accelerate(1.0 / 960);
    EXPECT_NEAR(once, reference.x, 1e-9);
}

TEST(FilmClockTest, ARetargetedSpringKeepsItsVelocity)
{
    FilmClock clock;
    clock.value("h", 32, Curve::spring(0.38, 0.76));
    clock.value("h", 384, Curve::spring(0.38, 0.76));
    clock.advance(0.1);
    clock.value("h", 384, Curve::spring(0.38, 0.76));
    const auto moving = clock.tracks().value("h");
    ASSERT_GT(moving.v, 0);
    clock.value("h", 112, Curve::spring(0.34, 0.74));
    const auto retargeted = clock.tracks().value("h");
    EXPECT_EQ(retargeted.v, moving.v);
    EXPECT_EQ(retargeted.target, 112);
    EXPECT_EQ(retargeted.start, 0.1);
    // It carries on upwards for a moment before turning back.
    clock.advance(0.1 + 1.0 / 960);
    EXPECT_GT(clock.value("h", 112, Curve::spring(0.34, 0.74)), moving.x);
}

TEST(FilmClockTest, ARetargetedEaseStartsStillFromWhereItGot)
{
    FilmClock clock;
    clock.value("f", 0, Curve::ease(1));
    clock.value("f", 1, Curve::ease(1));
    clock.advance(0.5);
    const double reached = clock.value("f", 1, Curve::ease(1));
    clock.value("f", 0, Curve::easeInOut(0.2), 0.1);
    const auto track = clock.tracks().value("f");
    EXPECT_EQ(track.from, reached);
    EXPECT_EQ(track.v, 0);
    EXPECT_EQ(track.start, 0.6);
    clock.advance(0.55);  // still inside the delay: unchanged
    EXPECT_EQ(clock.value("f", 0, Curve::easeInOut(0.2), 0.1), reached);
    clock.advance(0.8);
    EXPECT_EQ(clock.value("f", 0, Curve::easeInOut(0.2), 0.1), 0);
}

TEST(FilmClockTest, ForgettingAPrefixLeavesOtherTracksAlone)
{
    FilmClock clock;
    for (const char* name : {"aimjob.1", "aimjob.2", "aim", "tile.0", "focus"})
        clock.value(name, 1, Curve::ease(0.2));
    clock.forget("aimjob.");
    QStringList left = clock.tracks().keys();
    left.sort();
    EXPECT_EQ(left, (QStringList{"aim", "focus", "tile.0"}));
    // A forgotten name starts afresh.
    EXPECT_EQ(clock.value("aimjob.1", 7, Curve::ease(0.2)), 7);
}

TEST(FilmClockTest, FramesAreKeptForTheDriver)
{
    FilmClock clock;
    EXPECT_TRUE(clock.frames().isEmpty());
    clock.setFrames({{NotchTarget::tileAt(0), QRectF(0, 0, 140, 128)}});
    EXPECT_EQ(clock.frames().value(NotchTarget::tileAt(0)), QRectF(0, 0, 140, 128));
    EXPECT_FALSE(clock.frames().contains(NotchTarget::wayAt(0, 0)));
}
