// A step run in a child of the test program gets a process of its own: a
// lock that another thread of the test held when the child was started is
// free there (a child forked without exec would wait on it for ever, as one
// did on the allocator's lock), and the child works in the case's folder.
#include "TestSupport/ChildRun.h"

#include <QFile>

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

TEST(ChildRun, AStepStartsFreeOfTheLocksOtherThreadsHoldAndWorksInTheCaseFolder)
{
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    std::mutex lock;
    std::promise<void> holding;
    std::promise<void> done;
    std::thread holder;
    // The test's thread, holding its lock while the child starts (the copy
    // of the program has only what it makes itself).
    if (!TestSupport::ChildRun::isChild()) {
        holder = std::thread([&, finished = done.get_future()] {
            const std::lock_guard held(lock);
            holding.set_value();
            finished.wait();
        });
        holding.get_future().wait();
    }
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [&] {
            const std::lock_guard taken(lock);
            QFile note(folder.filePath(QStringLiteral("from the child.txt")));
            return std::string(note.open(QIODevice::WriteOnly) && note.write("here") == 4 ? "written" : "not written");
        },
        {}, std::chrono::seconds(20));
    done.set_value();
    if (holder.joinable())
        holder.join();
    EXPECT_TRUE(outcome.exited) << "the child waited on a lock it had no thread to free";
    EXPECT_EQ(outcome.answer, "written");
    QFile note(folder.filePath(QStringLiteral("from the child.txt")));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(note.readAll(), "here");
}

} // namespace
