// Once a quit is decided, the run ends within its bound whatever is stuck:
// here the work under way never ends (as a look at a share whose server
// stopped), and the end of the run waits for it; the process ends all the
// same, with the status the quit meant, and work that had not begun never
// does.
#include "Platform/Threads/EndOfRun.h"
#include "Platform/Threads/LongTask.h"
#include "TestSupport/ChildRun.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <future>
#include <latch>

TEST(EndOfRun, AQuitEndsTheProcessWithinItsBoundWhateverIsStuck)
{
    TestSupport::CaseFolder work;
    ASSERT_TRUE(work.isValid());
    const QString begun = work.filePath(QStringLiteral("a queued job began"));
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&begun] {
            std::promise<void> never;
            const std::shared_future<void> stuck = never.get_future().share();
            QThreadPool* pool = Platform::LongTask::pool();
            std::latch underWay(pool->maxThreadCount());
            for (int each = 0; each < pool->maxThreadCount(); ++each)
                (void)Platform::LongTask::run([stuck, &underWay] {
                    underWay.count_down();
                    stuck.wait();
                });
            // Every thread of long work is stuck: the next job waits its turn.
            underWay.wait();
            (void)Platform::LongTask::run([begun] {
                QFile file(begun);
                (void)file.open(QIODevice::WriteOnly);
            });
            Platform::EndOfRun::begin(7);
            // As the application's end does.
            pool->waitForDone();
            return std::string("the end of the run waited for nothing");
        },
        {}, std::chrono::seconds(120));
    EXPECT_TRUE(outcome.exited) << "the process did not end by itself";
    EXPECT_EQ(outcome.status, 7);
    EXPECT_EQ(outcome.answer, "");
    EXPECT_FALSE(QFileInfo::exists(begun));
}
