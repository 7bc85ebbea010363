#include "Catch/Island/IslandTime.h"

#include <gtest/gtest.h>

using Catch::FilmClock;
using Catch::IslandTime;
using Platform::Curve;

namespace {

const Curve kEase = Curve::ease(0.5);

} // namespace

TEST(IslandTime, StillPicturesTakeTheirTargetsAtTimeZero)
{
    IslandTime time;
    time.setNow(12);
    time.setStill(true);
    EXPECT_EQ(time.now(), 0);
    EXPECT_EQ(time.value("a", 0.7, kEase, 0.3, 0.0, true), 0.7);
    EXPECT_FALSE(time.moving());
}

TEST(IslandTime, TheFilmsClockDecidesWhenThereIsOne)
{
    FilmClock film;
    IslandTime time;
    time.setStill(true);
    time.setFilm(&film);
    EXPECT_FALSE(time.still()) << "a film is never still";
    EXPECT_EQ(time.value("tile0.deal", 1, kEase, 0, 0.0), 0) << "a new film track starts at its initial value";
    film.advance(0.5);
    EXPECT_EQ(time.now(), 0.5);
    EXPECT_EQ(time.value("tile0.deal", 1, kEase, 0, 0.0), 1);
    EXPECT_TRUE(film.tracks().contains("tile0.deal"));
}

TEST(IslandTime, LiveValuesStartAtTheirTargetsAndMoveWhenTheTargetChanges)
{
    IslandTime time;
    time.setNow(100);
    EXPECT_EQ(time.value("lit", 1, kEase, 0, 0.0), 1) << "live, a value first seen is already there";
    EXPECT_FALSE(time.moving());
    EXPECT_EQ(time.value("lit", 0, kEase), 1);
    EXPECT_TRUE(time.moving());
    time.setNow(100.25);
    const double halfway = time.value("lit", 0, kEase);
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 1);
    time.setNow(101);
    EXPECT_EQ(time.value("lit", 0, kEase), 0);
    EXPECT_FALSE(time.moving());
}

TEST(IslandTime, LiveValuesThatEnterStartFromTheirInitialValueAfterTheirDelay)
{
    IslandTime time;
    time.setNow(5);
    EXPECT_EQ(time.value("done.appeared", 1, kEase, 0.16, 0.0, true), 0);
    EXPECT_TRUE(time.moving()) << "waiting for its delay still counts as moving";
    time.setNow(5.1);
    EXPECT_EQ(time.value("done.appeared", 1, kEase, 0.16, 0.0, true), 0);
    time.setNow(6);
    EXPECT_EQ(time.value("done.appeared", 1, kEase, 0.16, 0.0, true), 1);
    time.forget("done.");
    EXPECT_EQ(time.value("done.appeared", 1, kEase, 0.16, 0.0, true), 0) << "forgotten, it enters afresh";
}

// A view that goes away while one of its values is on its way (the done face
// once the island has folded to the notch) asks for it no more; the value
// still comes to rest when the time brings every value up, so the panel
// stops drawing. Asking whether anything moves changes nothing.
TEST(IslandTime, AValueNoViewAsksForAnyMoreStillComesToRest)
{
    struct Case {
        const char* name;
        Curve curve;
        double delay;
    };
    const Case cases[] = {
        {"a spring caught mid-swing", Curve::spring(0.5, 0.7), 0},
        {"an eased move still waiting for its delay", kEase, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IslandTime time;
        time.setNow(10);
        time.value("done.appeared", 1, c.curve, c.delay, 0.0, true);
        time.setNow(10.1);
        time.value("done.appeared", 1, c.curve, c.delay, 0.0, true);
        EXPECT_TRUE(time.moving());
        time.setNow(20);
        EXPECT_TRUE(time.moving()) << "asking whether it moves brought it up to now";
        time.catchUp();
        EXPECT_FALSE(time.moving()) << "a value nobody asks for kept the panel drawing";
        EXPECT_EQ(time.value("done.appeared", 1, c.curve, c.delay, 0.0, true), 1) << "it came to rest at its target";
    }
}
