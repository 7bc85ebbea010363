#include "Platform/Time/ManualClock.h"
#include "Platform/Time/ManualDisplayLink.h"
#include "Platform/Time/ManualScheduler.h"
#include "Platform/Time/SystemClock.h"
#include "Platform/Time/TimerDisplayLink.h"
#include "Platform/Time/TimerScheduler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Platform;

namespace {

class ManualSchedulerTest : public ::testing::Test {
protected:
    // Records which work ran and what the clock read when it did.
    std::function<void()> record(const QString& name)
    {
        return [this, name] { ran.append({name, scheduler.clock().seconds()}); };
    }
    QStringList names() const
    {
        QStringList result;
        for (const auto& entry : ran)
            result.append(entry.first);
        return result;
    }

    ManualScheduler scheduler;
    QList<std::pair<QString, double>> ran;
};

// Runs the event loop until the condition holds; a safety timer ends a wait
// that would otherwise hang when the condition never comes.
template <typename Condition>
bool pumpUntil(Condition condition)
{
    bool givenUp = false;
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] { givenUp = true; });
    safety.start(10000);
    while (!condition() && !givenUp)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

} // namespace

TEST_F(ManualSchedulerTest, WorkRunsInTimeOrderEachAtItsOwnTime)
{
    scheduler.after(0.6, record("hide"));
    scheduler.after(0.11, record("deal"));
    scheduler.after(0.35, record("settle"));
    scheduler.advance(0.2);
    EXPECT_EQ(names(), QStringList{"deal"});
    EXPECT_DOUBLE_EQ(ran.at(0).second, 0.11);
    EXPECT_DOUBLE_EQ(scheduler.clock().seconds(), 0.2);
    scheduler.advance(1.0);
    EXPECT_EQ(names(), (QStringList{"deal", "settle", "hide"}));
    EXPECT_DOUBLE_EQ(ran.at(1).second, 0.35);
    EXPECT_DOUBLE_EQ(ran.at(2).second, 0.6);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST_F(ManualSchedulerTest, EqualTimesRunInTheOrderTheyWereArmed)
{
    scheduler.after(0.5, record("first"));
    scheduler.after(0.5, record("second"));
    scheduler.after(0.5, record("third"));
    scheduler.advance(0.5);
    EXPECT_EQ(names(), (QStringList{"first", "second", "third"}));
}

TEST_F(ManualSchedulerTest, StepsThatSumToTheDelayReachIt)
{
    scheduler.after(0.35, record("settle"));
    scheduler.advance(0.2);
    scheduler.advance(0.15);
    EXPECT_EQ(names(), QStringList{"settle"});
}

TEST_F(ManualSchedulerTest, CancelledWorkNeverRuns)
{
    const auto ticket = scheduler.after(0.3, record("collapse"));
    scheduler.after(0.3, record("other"));
    scheduler.cancel(ticket);
    scheduler.cancel(ticket);   // twice is harmless
    scheduler.cancel(987654);   // so is a ticket never given
    scheduler.advance(1);
    EXPECT_EQ(names(), QStringList{"other"});
}

TEST_F(ManualSchedulerTest, WorkArmedByWorkRunsWhenItsTimeComesInTheSameAdvance)
{
    scheduler.after(0.1, [this] {
        ran.append({"resize", scheduler.clock().seconds()});
        scheduler.after(0.045, record("height"));
    });
    scheduler.advance(1);
    ASSERT_EQ(names(), (QStringList{"resize", "height"}));
    EXPECT_NEAR(ran.at(1).second, 0.145, 1e-12);
}

TEST_F(ManualSchedulerTest, PostedWorkWaitsForTheNextFlushAndMayComeFromAnyThread)
{
    QThread* worker = QThread::create([this] { scheduler.post(record("posted")); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(scheduler.posted(), 1);
    scheduler.flush();
    EXPECT_EQ(names(), QStringList{"posted"});
    EXPECT_DOUBLE_EQ(scheduler.clock().seconds(), 0.0);
}

TEST(ManualClockTest, MovesOnlyForwardAndCarriesTheCalendarAlong)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    clock.advance(90);
    clock.advance(-30);
    clock.advanceTo(10);
    EXPECT_DOUBLE_EQ(clock.seconds(), 90.0);
    EXPECT_EQ(start.secsTo(clock.now()), 90);
}

TEST(SystemClockTest, SecondsNeverGoBack)
{
    const Clock& clock = Clock::system();
    double last = clock.seconds();
    for (int i = 0; i < 1000; ++i) {
        const double now = clock.seconds();
        ASSERT_GE(now, last);
        last = now;
    }
    EXPECT_LE(std::abs(clock.now().secsTo(QDateTime::currentDateTimeUtc())), 1);
}

TEST(TimerSchedulerTest, RunsDueWorkAndDropsCancelledWorkOnTheEventLoop)
{
    TimerScheduler scheduler;
    QStringList ran;
    scheduler.after(0, [&] { ran.append("due"); });
    const auto cancelled = scheduler.after(0, [&] { ran.append("cancelled"); });
    scheduler.cancel(cancelled);
    scheduler.post([&] { ran.append("posted"); });
    ASSERT_TRUE(pumpUntil([&] { return ran.contains("due") && ran.contains("posted"); }));
    EXPECT_FALSE(ran.contains("cancelled"));
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST(DisplayLinkTest, ManualLinkCallsItsFrameOnlyWhileRunning)
{
    ManualDisplayLink link;
    int frames = 0;
    EXPECT_FALSE(link.tick());
    link.start([&] { ++frames; });
    EXPECT_TRUE(link.tick());
    EXPECT_TRUE(link.tick());
    link.stop();
    EXPECT_FALSE(link.tick());
    link.start([&] { frames += 10; });
    EXPECT_TRUE(link.tick());
    EXPECT_EQ(frames, 12);
    EXPECT_EQ(link.starts(), 2);
}

TEST(DisplayLinkTest, ManualLinkMayBeStoppedByItsOwnFrame)
{
    ManualDisplayLink link;
    int frames = 0;
    link.start([&] {
        ++frames;
        link.stop();
    });
    EXPECT_TRUE(link.tick());
    EXPECT_FALSE(link.tick());
    EXPECT_EQ(frames, 1);
}

TEST(DisplayLinkTest, TimerLinkTicksAtTheScreensRefresh)
{
    TimerDisplayLink link(QGuiApplication::primaryScreen());
    const double rate = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->refreshRate() : 60.0;
    const double expected = (rate >= 20 && rate <= 500) ? 1000.0 / rate : 1000.0 / 60.0;
    EXPECT_NEAR(link.interval(), expected, 1.0);
    int frames = 0;
    link.start([&] {
        if (++frames == 3)
            link.stop();
    });
    EXPECT_TRUE(link.isRunning());
    ASSERT_TRUE(pumpUntil([&] { return frames >= 3; }));
    EXPECT_EQ(frames, 3);
    EXPECT_FALSE(link.isRunning());
}
