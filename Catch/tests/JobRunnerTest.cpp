// The job core both catcher faces share: a job's failures become messages,
// and the kept result is undone once.
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Engine/FileFacts.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Time/ManualScheduler.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "WrittenFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

using namespace Catch;

namespace {

ToolKit::FileJobResult failsWithMessage(const QString&, const QList<QUrl>&)
{
    throw ToolKit::FileJobError(QStringLiteral("The picture is damaged."));
}
ToolKit::FileJobResult failsWithException(const QString&, const QList<QUrl>&)
{
    throw std::runtime_error("out of room");
}
ToolKit::FileJobResult failsSilently(const QString&, const QList<QUrl>&) { throw 7; }
ToolKit::FileJobResult failsPartlyDone(const QString&, const QList<QUrl>&)
{
    throw ToolKit::FileJobError::partlyDone(QStringLiteral("Half of it moved."));
}

struct FailureCase {
    const char* name;
    JobRunner::RunFileJob job;
    QString message;
    bool partlyDone = false;
};

class JobRunnerCore : public WrittenFiles {};

} // namespace

TEST_F(JobRunnerCore, AFailureOfAnyKindBecomesAMessage)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const FailureCase cases[] = {
        {"job error", failsWithMessage, QStringLiteral("The picture is damaged.")},
        {"exception", failsWithException, QStringLiteral("out of room")},
        {"anything else", failsSilently, QStringLiteral("The job stopped without saying why.")},
        {"job error after part of it was done", failsPartlyDone, QStringLiteral("Half of it moved."), true},
    };
    for (const FailureCase& each : cases) {
        SCOPED_TRACE(each.name);
        const JobOutcome outcome = JobRunner::work(each.job, QStringLiteral("convert"), {input});
        EXPECT_FALSE(outcome.result.has_value());
        EXPECT_EQ(outcome.failure, each.message);
        EXPECT_EQ(outcome.partlyDone, each.partlyDone);
        EXPECT_FALSE(outcome.footprint.isEmpty()) << "the footprint is taken before the job runs";
    }
}

TEST_F(JobRunnerCore, TheJobGetsItsIdAndFilesAndItsResultComesBack)
{
    const QUrl input = write(QStringLiteral("photo.png"));
    const auto job = [](const QString& id, const QList<QUrl>& files) {
        return ToolKit::FileJobResult(id, QString::number(files.size()), files);
    };
    const JobOutcome outcome = JobRunner::work(job, QStringLiteral("convert"), {input});
    ASSERT_TRUE(outcome.result.has_value());
    EXPECT_EQ(outcome.result->summary, QStringLiteral("convert"));
    EXPECT_EQ(outcome.result->detail, QStringLiteral("1"));
    EXPECT_TRUE(outcome.failure.isEmpty());
    EXPECT_FALSE(outcome.footprint.made(input)) << "an input is never the job's own";
}

TEST_F(JobRunnerCore, TheKeptResultIsUndoneOnce)
{
    JobRunner runner(nullptr);
    EXPECT_FALSE(runner.undoNow().has_value()) << "nothing kept";

    const QUrl input = write(QStringLiteral("photo.png"));
    const JobFootprint footprint = JobFootprint::take({input});
    const QUrl made = write(QStringLiteral("photo small.png"));
    runner.keep(ToolKit::FileJobResult(QStringLiteral("Made"), QString(), {made}), footprint);
    ASSERT_TRUE(runner.lastResult().has_value());

    const auto left = runner.undoNow();
    ASSERT_TRUE(left.has_value());
    EXPECT_TRUE(left->isEmpty());
    EXPECT_FALSE(QFileInfo::exists(made.toLocalFile())) << "the made file went to the bin";
    EXPECT_TRUE(QFileInfo::exists(input.toLocalFile()));
    EXPECT_FALSE(runner.lastResult().has_value());
    EXPECT_FALSE(runner.undoNow().has_value()) << "an undo reverses a result once";
}

TEST_F(JobRunnerCore, KeepingNoResultForgetsTheLast)
{
    JobRunner runner(nullptr);
    const QUrl input = write(QStringLiteral("photo.png"));
    runner.keep(ToolKit::FileJobResult(QStringLiteral("Made"), QString(), {input}), JobFootprint::take({input}));
    runner.keep(std::nullopt, {});
    EXPECT_FALSE(runner.lastResult().has_value());
    EXPECT_FALSE(runner.undoNow().has_value());
    EXPECT_TRUE(QFileInfo::exists(input.toLocalFile()));
}

namespace {

// Jobs that stay until they are let go, as an 8000 × 6000 photo being made
// a JPG does for seconds; counts how many have begun.
struct HeldJobs {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline int begun = 0;
    static inline bool letGo = false;

    static ToolKit::FileJobResult run(const QString& id, const QList<QUrl>& files)
    {
        std::unique_lock lock(mutex);
        ++begun;
        changed.notify_all();
        changed.wait(lock, [] { return letGo; });
        return ToolKit::FileJobResult(id, QString(), files);
    }
    static void waitUntilBegun(int count)
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return begun >= count; });
    }
    static void release()
    {
        const std::lock_guard lock(mutex);
        letGo = true;
        changed.notify_all();
    }
};

} // namespace

// Jobs fill every thread of long work, with as many again queued behind
// them (on one processor: one running, one waiting): the Undo of the last
// result and the facts of the next drag are what the user waits for now,
// and both come back while every job still runs. (As long work, they waited
// until the jobs ahead of them had ended.)
TEST_F(JobRunnerCore, AnUndoAndADragsFactsComeBackWhileJobsFillTheirPool)
{
    const QUrl photo = write(QStringLiteral("photo.png"));
    auto scheduler = std::make_shared<Platform::ManualScheduler>();
    JobRunner runner(scheduler);
    const int threads = Platform::LongTask::pool()->maxThreadCount();
    int ended = 0;
    for (int job = 0; job < 2 * threads; ++job)
        runner.run(&HeldJobs::run, QStringLiteral("convert"), {photo}, [&ended](const JobOutcome&) { ++ended; });
    HeldJobs::waitUntilBegun(threads);

    const JobFootprint footprint = JobFootprint::take({photo});
    const QUrl made = write(QStringLiteral("photo small.png"));
    runner.keep(ToolKit::FileJobResult(QStringLiteral("Made"), QString(), {made}), footprint);
    std::optional<UndoLeft> left;
    ASSERT_TRUE(runner.undoOffThread([&left](const UndoLeft& undone) { left = undone; }));
    QFuture<FileFacts> facts = FileFacts::load({photo}, FileFacts::quick({photo}, false));

    QElapsedTimer waited;
    waited.start();
    while ((!left || !facts.isFinished()) && waited.elapsed() < 120000) {
        scheduler->flush();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_TRUE(left.has_value()) << "the undo waited for the jobs";
    EXPECT_TRUE(facts.isFinished()) << "the drag's facts waited for the jobs";
    EXPECT_FALSE(QFileInfo::exists(made.toLocalFile())) << "the made file went to the bin";
    EXPECT_EQ(ended, 0) << "every job was still under way";

    HeldJobs::release();
    Platform::LongTask::waitForAll();
    scheduler->flush();
    EXPECT_EQ(ended, 2 * threads);
}
