#include "ToolKit/SelfTest/SelfTestWait.h"

#include "Platform/Time/ManualClock.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace ToolKit;

TEST(SelfTestWait, FinishesWorkThatNeedsAMainThreadStep)
{
    QThread* mainThread = QThread::currentThread();
    bool ranOnMain = false;
    SelfTestWait::run([&] {
        // Hop to the main thread and wait there for the answer.
        QMetaObject::invokeMethod(
            qApp, [&] { ranOnMain = QThread::currentThread() == mainThread; }, Qt::BlockingQueuedConnection);
    });
    EXPECT_TRUE(ranOnMain);
}

// The end of the work ends the wait, with no limit reached: run() has none,
// and within()'s is a day, so a wait that missed the end would go on until
// the test entry's own limit fails it.
TEST(SelfTestWait, ReturnsPromptlyForWorkThatEndsAtOnce)
{
    int value = 0;
    SelfTestWait::run([&] { value = 42; });
    EXPECT_EQ(value, 42);

    auto answer = std::make_shared<std::atomic<int>>(0);
    EXPECT_TRUE(SelfTestWait::within(std::chrono::hours(24), [answer] { answer->store(42); }));
    EXPECT_EQ(answer->load(), 42);
}

TEST(SelfTestWait, WithinAnswersTrueForWorkThatNeedsAMainThreadStep)
{
    auto ranOnMain = std::make_shared<std::atomic<bool>>(false);
    QThread* mainThread = QThread::currentThread();
    const bool finished = SelfTestWait::within(std::chrono::seconds(30), [ranOnMain, mainThread] {
        QMetaObject::invokeMethod(
            qApp, [ranOnMain, mainThread] { ranOnMain->store(QThread::currentThread() == mainThread); },
            Qt::BlockingQueuedConnection);
    });
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ranOnMain->load());
}

TEST(SelfTestWait, WithinGivesUpOnAHungStepAtItsLimit)
{
    auto release = std::make_shared<std::atomic<bool>>(false);
    Platform::ManualClock clock;
    // A call queued now runs while the wait serves this thread's loop: it
    // sees the wait still going, and only then moves the wait's clock to its
    // limit of an hour. The step is held until the test lets it go, past any
    // limit.
    QObject guard;
    bool waitedUntilTheLimit = false;
    QMetaObject::invokeMethod(
        &guard,
        [&] {
            waitedUntilTheLimit = true;
            clock.advance(3600);
        },
        Qt::QueuedConnection);
    const bool finished = SelfTestWait::within(std::chrono::hours(1), [release] { release->wait(false); }, clock);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(waitedUntilTheLimit) << "given up before its clock reached the limit";
    release->store(true);
    release->notify_all();
}
