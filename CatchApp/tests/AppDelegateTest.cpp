#include "CatchApp/Shell/AppDelegate.h"

#include "CatchApp/Shell/EntryPoint.h"
#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Threads/LongTask.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include "TestSupport/ChildRun.h"
#include "TestSupport/StalledShare.h"

#include <chrono>
#include <csignal>
#include <string>
#include <unistd.h>

using CatchApp::AppDelegate;

// The tray's actions change the catcher's stored settings; the pause is kept
// under "catch.pausedUntil" and runs out by itself.
TEST(AppDelegate, PauseAndSwitchAreStoredInTheStandardSettings)
{
    const auto settings = ToolKit::ToolStore::standard();
    settings->removeObject("catch.pausedUntil");
    settings->removeObject("catch.enabled");
    AppDelegate app(CatchApp::CommandLine::parse({"--quiet"}));

    EXPECT_EQ(app.statusState().statusLine(), "Ready at the notch");
    app.pause();
    const QDateTime until = settings->object("catch.pausedUntil").toDateTime();
    ASSERT_TRUE(until.isValid());
    EXPECT_NEAR(QDateTime::currentDateTimeUtc().secsTo(until), 3600, 5);
    EXPECT_EQ(app.statusState().statusLine(), "Taking an hour off");
    EXPECT_EQ(app.statusState().pauseItem(), std::optional<QString>("Come Back Now"));

    app.resume();
    EXPECT_FALSE(settings->object("catch.pausedUntil").isValid());
    app.toggleCatching();
    EXPECT_FALSE(settings->boolean("catch.enabled"));
    EXPECT_EQ(app.statusState().statusLine(), "Not catching files");
    app.toggleCatching();
    EXPECT_TRUE(settings->boolean("catch.enabled"));
}

// A quit in the middle of a job (SIGTERM comes in as one) takes the job's
// hidden partial away at once, which tells the job to stop.
//
// In a copy of the program of its own: a quit closes the pools of work for
// the rest of the run, which the tests after this one need open.
TEST(AppDelegate, QuittingRemovesThePartialsOfJobsUnderWay)
{
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".holdra-00112233-4455-6677-8899-aabbccddeeff.zip"));
        Platform::PartialFile partial(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("half a zip") <= 0)
            return std::string("the partial could not be written");
        file.close();

        AppDelegate app(CatchApp::CommandLine::parse({"--quiet"}));
        app.quit();
        std::string said = QFileInfo::exists(path) ? "the partial stays; " : "the partial went; ";
        said += partial.withdrawn() ? "withdrawn; " : "not withdrawn; ";
        // No question starts any more in this process, and no job.
        said += ToolKit::ToolHost::shared().isQuitting ? "quitting; " : "not quitting; ";
        QFuture<void> job = Platform::LongTask::run([] {});
        job.waitForFinished();
        said += job.isCanceled() ? "a job asked for now never begins" : "a job asked for now begins";
        return said;
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.answer, "the partial went; withdrawn; quitting; a job asked for now never begins");
}

namespace {

qsizetype notesInJournal()
{
    return QDir(Platform::PartialFile::journalFolder()).entryList({QStringLiteral("*.json")}, QDir::Files).size();
}

} // namespace

// Runs killed in the middle of their jobs left 2,000 notes of partials
// beside files on a share whose server has since stopped answering, so the
// sweep waits on the share from its first note on, for as long as the server
// is stopped. The start comes up without waiting for it, a SIGTERM is
// answered as soon as the event loop runs, and the run ends without waiting
// for it either; once the share answers, the next start takes every note.
// (On the pool of long work, the sweep held the run's end for as long as
// the share did.)
TEST(AppDelegate, AStartAndAQuitNeverWaitForTheSweepOfAJournalStuckOnAShare)
{
    constexpr int kNotes = 2000;
    TestSupport::CaseFolder work;
    ASSERT_TRUE(work.isValid());
    TestSupport::StalledShare share;
    if (!work.inherited()) {
        const QString at = work.filePath(QStringLiteral("share"));
        ASSERT_TRUE(QDir().mkpath(at));
        if (!share.mount(at))
            GTEST_SKIP() << "a share of the test's own could not be mounted (that needs root)";
        const QString journal = Platform::PartialFile::journalFolder();
        ASSERT_TRUE(QDir().mkpath(journal));
        QJsonObject note;
        note.insert("pid", 1);
        note.insert("started", "0");
        note.insert("boot", "a boot long past");
        for (int index = 0; index < kNotes; ++index) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            note.insert("path", QDir(at).filePath(QStringLiteral(".holdra-%1.zip").arg(id)));
            QFile noted(QDir(journal).filePath(id + QStringLiteral(".json")));
            ASSERT_TRUE(noted.open(QIODevice::WriteOnly) && noted.write(QJsonDocument(note).toJson()) > 0);
        }
        ASSERT_TRUE(share.stop());
    }

    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [] {
            std::string said;
            const int status = CatchApp::EntryPoint::application(
                CatchApp::CommandLine::parse({"--quiet"}), [&](CatchApp::AppDelegate&) {
                    said += "started with " + std::to_string(notesInJournal()) + " notes; ";
                    // As the desktop asks a program to quit.
                    ::kill(::getpid(), SIGTERM);
                });
            said += "quit with " + std::to_string(status) + " and " + std::to_string(notesInJournal()) + " notes; ";
            // As the application's end does, within the quit's bound (past
            // it the process ends with no answer given).
            Platform::LongTask::waitForAll();
            return said + "the run's work ended";
        },
        {}, std::chrono::seconds(180));
    ASSERT_TRUE(share.goOn());
    ASSERT_TRUE(outcome.exited) << outcome.answer;
    const std::string all = std::to_string(kNotes);
    EXPECT_EQ(outcome.answer, "started with " + all + " notes; quit with 0 and " + all + " notes; the run's work ended");

    // The next start takes them all; no partial was ever made on the share.
    EXPECT_TRUE(Platform::PartialFile::sweep().isEmpty());
    EXPECT_EQ(notesInJournal(), 0);
}
