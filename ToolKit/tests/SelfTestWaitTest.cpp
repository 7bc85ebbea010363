#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    QElapsedTimer timer;
    timer.start();
    // The step is held until the test lets it go: it hangs past any limit.
    const bool finished = SelfTestWait::within(std::chrono::milliseconds(100), [release] { release->wait(false); });
    EXPECT_FALSE(finished);
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_LT(timer.elapsed(), 5000);
    release->store(true);
    release->notify_all();
}
