// The helpers of the editor and tool checks: the condition wait and the
// working-file listing.
#include "Loopra/SelfTest/CheckSupport.h"
#include "Loopra/SelfTest/ConditionWait.h"
#include "Loopra/SelfTest/WorkingFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

using namespace Loopra::SelfTest;

namespace {

// Runs the wait on a worker thread while this (the main) thread serves its
// event loop, as the self-test does. `begun`, when given, is set (and woken)
// right before the wait starts its clock.
// The moment the wait began, on the steady clock, in nanoseconds.
qint64 steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool waitServed(const std::function<bool()>& condition, double limit, std::atomic_bool* begun = nullptr,
                std::atomic<qint64>* begunAt = nullptr)
{
    auto result = std::async(std::launch::async, [&] {
        if (begunAt)
            *begunAt = steadyNow();
        if (begun) {
            *begun = true;
            begun->notify_all();
        }
        return waitUntil(condition, limit);
    });
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

} // namespace

TEST(ConditionWaitTest, AnswersAtOnceOrAfterTheLimitAndNeverLooksLate)
{
    struct Case {
        const char* what;
        bool holds;
        double limit;
        bool answer;
    };
    for (const Case& c : QList<Case>{{"true at once", true, 5.0, true},
                                     {"false until the limit", false, 0.2, false},
                                     {"no time at all", true, 0.0, false}}) {
        SCOPED_TRACE(c.what);
        std::atomic_int looks{0};
        std::atomic<qint64> lastLook{0};
        std::atomic<qint64> begunAt{0};
        QElapsedTimer clock;
        clock.start();
        const bool answer = waitServed(
            [&] {
                ++looks;
                lastLook = steadyNow();
                EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
                return c.holds;
            },
            c.limit, nullptr, &begunAt);
        EXPECT_EQ(answer, c.answer);
        if (c.answer) {
            EXPECT_EQ(looks.load(), 1);
            EXPECT_LT(clock.elapsed(), 1000);
        } else if (c.limit > 0) {
            EXPECT_GE(clock.elapsed(), qint64(c.limit * 1000));
            EXPECT_GE(looks.load(), 2);
            // Counted from the moment the wait began on its own thread, which
            // a busy machine may start well after this test's clock.
            EXPECT_LE(lastLook.load() - begunAt.load(), qint64(c.limit * 1e9) + 5'000'000);
        } else {
            EXPECT_EQ(looks.load(), 0);
        }
    }
}

TEST(ConditionWaitTest, AMainThreadBusyPastTheDeadlineGetsNoLook)
{
    // The main thread is held up by work that outlasts the whole limit, from
    // the moment the wait has begun: by the time it can look, the deadline
    // has passed, so the condition never runs. (The sleep stands for that
    // work; what it orders is awaited: the wait's start.)
    std::atomic_int looks{0};
    std::atomic_bool waiting{false};
    QTimer::singleShot(0, [&] {
        waiting.wait(false);
        QThread::msleep(300);
    });
    const bool answer = waitServed(
        [&] {
            ++looks;
            return true;
        },
        0.1, &waiting);
    EXPECT_FALSE(answer);
    EXPECT_EQ(looks.load(), 0);
}

TEST(WorkingFilesTest, OnlyWhatAStepLeavesBehindCounts)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto touch = [&](const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    touch(QStringLiteral("Loopra-0A1B.gif"));            // another program's, there before the step
    touch(QStringLiteral("Loopra-measure-1.mov"));       // not a working file's ending
    QDir(folder.path()).mkdir(QStringLiteral("Loopra-selftest-XYZ"));
    const QStringList before = leftoverWorkingFiles(folder.path());
    EXPECT_EQ(before, QStringList{QStringLiteral("Loopra-0A1B.gif")});
    EXPECT_TRUE(leftBehind(before, leftoverWorkingFiles(folder.path())).isEmpty());

    touch(QStringLiteral("Loopra-C2D3.mp4"));            // the step's own
    touch(QStringLiteral("clip.gif"));
    EXPECT_EQ(leftBehind(before, leftoverWorkingFiles(folder.path())), QStringList{QStringLiteral("Loopra-C2D3.mp4")});
    // A folder that cannot be listed has nothing in it.
    EXPECT_TRUE(leftoverWorkingFiles(folder.filePath(QStringLiteral("missing"))).isEmpty());
}
