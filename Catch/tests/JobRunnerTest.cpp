// The job core both catcher faces share: a job's failures become messages,
// and the kept result is undone once.
#include "Catch/Catcher/JobRunner.h"
#include "ToolKit/Jobs/FileJobError.h"
#include "WrittenFiles.h"

#include <QFileInfo>
#include <gtest/gtest.h>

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
