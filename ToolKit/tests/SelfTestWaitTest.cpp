#include "ToolKit/SelfTest/SelfTestWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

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

TEST(SelfTestWait, ReturnsPromptlyForWorkThatEndsAtOnce)
{
    QElapsedTimer timer;
    timer.start();
    int value = 0;
    SelfTestWait::run([&] { value = 42; });
    EXPECT_EQ(value, 42);
    // One slice is 20 ms; allow generous room on a loaded machine but catch a stuck wait.
    EXPECT_LT(timer.elapsed(), 1000);
}
