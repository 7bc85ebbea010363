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
#include <QThreadPool>
#include <QTimer>
#include <QUuid>
#include <gtest/gtest.h>

#include "TestSupport/ChildRun.h"

#include <chrono>
#include <csignal>
#include <future>
#include <latch>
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
TEST(AppDelegate, QuittingRemovesThePartialsOfJobsUnderWay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".holdra-00112233-4455-6677-8899-aabbccddeeff.zip"));
    Platform::PartialFile partial(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half a zip");
    file.close();

    AppDelegate app(CatchApp::CommandLine::parse({"--quiet"}));
    app.quit();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(partial.withdrawn());
    // No question starts any more in this process.
    EXPECT_TRUE(ToolKit::ToolHost::shared().isQuitting);

    // The entry point's event loop would return now. The tests after this one
    // need a process that is not quitting: a loop turned and left here ends
    // the quit the way that one would.
    ToolKit::ToolHost::shared().isQuitting = false;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

namespace {

qsizetype notesInJournal()
{
    return QDir(Platform::PartialFile::journalFolder()).entryList({QStringLiteral("*.json")}, QDir::Files).size();
}

} // namespace

// Runs killed in the middle of their jobs left 20,000 partials and their
// notes. The start comes up without sweeping them first, a SIGTERM is
// answered as soon as the event loop runs, and the sweep that goes on
// beside them stops at the quit; the next start goes on with it.
//
// In a fresh copy of the program, whose every thread for long work is held busy
// until the quit has been answered: what the start or the quit waited on
// the sweep for would show as notes gone.
TEST(AppDelegate, AStartAndAQuitNeverWaitForTheSweepOfAFullJournal)
{
    constexpr int kNotes = 20000;
    TestSupport::CaseFolder work;
    ASSERT_TRUE(work.isValid());
    if (!work.inherited()) {
        const QString journal = Platform::PartialFile::journalFolder();
        ASSERT_TRUE(QDir().mkpath(journal));
        QJsonObject note;
        note.insert("pid", 1);
        note.insert("started", "0");
        note.insert("boot", "a boot long past");
        for (int index = 0; index < kNotes; ++index) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QString partial = work.filePath(QStringLiteral(".holdra-%1.zip").arg(id));
            QFile half(partial);
            ASSERT_TRUE(half.open(QIODevice::WriteOnly) && half.write("half a zip") > 0);
            note.insert("path", partial);
            QFile noted(QDir(journal).filePath(id + QStringLiteral(".json")));
            ASSERT_TRUE(noted.open(QIODevice::WriteOnly) && noted.write(QJsonDocument(note).toJson()) > 0);
        }
    }

    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [] {
            QThreadPool* pool = Platform::LongTask::pool();
            const int workers = pool->maxThreadCount();
            std::latch holding(workers);
            std::promise<void> free;
            const std::shared_future<void> freed = free.get_future().share();
            for (int index = 0; index < workers; ++index) {
                // Bounded only so that a start that does wait on them ends.
                pool->start([&holding, freed] {
                    holding.count_down();
                    freed.wait_for(std::chrono::seconds(60));
                });
            }
            holding.wait();
            std::string said;
            const int status = CatchApp::EntryPoint::application(
                CatchApp::CommandLine::parse({"--quiet"}), [&](CatchApp::AppDelegate&) {
                    said += "started with " + std::to_string(notesInJournal()) + " notes; ";
                    // As the desktop asks a program to quit.
                    ::kill(::getpid(), SIGTERM);
                });
            said += "quit with " + std::to_string(status) + " and " + std::to_string(notesInJournal()) + " notes; ";
            free.set_value();
            pool->waitForDone();
            said += "the sweep stopped with " + std::to_string(notesInJournal()) + " notes";
            return said;
        },
        {}, std::chrono::seconds(180));
    ASSERT_TRUE(outcome.exited);
    const std::string all = std::to_string(kNotes);
    EXPECT_EQ(outcome.answer, "started with " + all + " notes; quit with 0 and " + all + " notes; the sweep stopped with "
                                  + all + " notes");

    // The next start takes them all.
    EXPECT_EQ(Platform::PartialFile::sweep().size(), kNotes);
    EXPECT_EQ(notesInJournal(), 0);
    EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}
