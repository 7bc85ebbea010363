// The shelf's items lie on a share whose server has stopped answering (a
// share of the test's own, its server held with SIGSTOP): every look at
// them waits for as long as the server is stopped. On one processor, what
// the user does meanwhile goes on at once (a job, its Undo, the facts of the
// next drag) and the window's event loop keeps turning; a quit ends the run
// without waiting for those looks, and a quit with two hundred jobs queued
// starts none that had not begun.
//
// Each case runs in a copy of the program of its own, held to one
// processor: its pools of work are made there, a thread each.
#include "Catch/Catcher/JobRunner.h"
#include "Catch/Catcher/UndoLeft.h"
#include "Catch/Engine/FileFacts.h"
#include "CatchApp/Registry/Rack.h"
#include "CatchApp/Shell/AppDelegate.h"
#include "CatchApp/Shell/EntryPoint.h"
#include "Holdra/Shelf/ShelfStore.h"
#include "Platform/Threads/LongTask.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Time/TimerScheduler.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/LoopHold.h"
#include "TestSupport/OneCore.h"
#include "TestSupport/StalledShare.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kShelves = 2;
constexpr int kQueuedJobs = 200;
// A loop turn that did more than this held the window.
constexpr qint64 kHeldNanoseconds = 100'000'000;

// Turns the event loop until the state is reached, as long as a busy machine needs.
bool turnUntil(const std::function<bool()>& reached)
{
    QElapsedTimer waited;
    waited.start();
    while (!reached() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return reached();
}

// The case's files: shelves whose one item is the share's file, and a photo.
class StoppedShareDesk {
public:
    // In the test itself: mounts the share, puts its file on each shelf while
    // it still answers, draws the photo and stops the share. In the copy of
    // the program, the same folders are there already.
    bool make(TestSupport::CaseFolder& work, TestSupport::StalledShare& share, std::string* why)
    {
        m_work = work.path();
        if (work.inherited())
            return true;
        const QString at = work.filePath(QStringLiteral("share"));
        if (!QDir().mkpath(at) || !share.mount(at)) {
            *why = "a share of the test's own could not be mounted (that needs root)";
            return false;
        }
        for (int shelf = 0; shelf < kShelves; ++shelf) {
            Holdra::ShelfStore store(shelfFolder(shelf), true);
            if (store.addFiles({QUrl::fromLocalFile(share.file())}).size() != 1) {
                *why = "the share's file could not be put on a shelf";
                return false;
            }
        }
        if (!QDir().mkpath(photos())) {
            *why = "no folder for the photo";
            return false;
        }
        QImage photo(1200, 800, QImage::Format_RGB32);
        QPainter painter(&photo);
        for (int band = 0; band < 8; ++band)
            painter.fillRect(QRect(band * 150, 0, 150, 800), QColor::fromHsv(band * 40, 180, 220));
        painter.end();
        if (!photo.save(photoPath(), "PNG")) {
            *why = "the photo could not be written";
            return false;
        }
        if (!share.stop()) {
            *why = "the share's server could not be stopped";
            return false;
        }
        return true;
    }

    QString shelfFolder(int shelf) const { return QDir(m_work).filePath(QStringLiteral("shelf-%1").arg(shelf)); }
    QString photos() const { return QDir(m_work).filePath(QStringLiteral("photos")); }
    QString photoPath() const { return QDir(photos()).filePath(QStringLiteral("Holiday.png")); }
    QUrl photo() const { return QUrl::fromLocalFile(photoPath()); }

    // The shelves as the running program keeps them: each looks at its item as it loads.
    std::vector<std::unique_ptr<Holdra::ShelfStore>> openShelves() const
    {
        std::vector<std::unique_ptr<Holdra::ShelfStore>> shelves;
        for (int shelf = 0; shelf < kShelves; ++shelf)
            shelves.push_back(std::make_unique<Holdra::ShelfStore>(shelfFolder(shelf), false));
        return shelves;
    }

    // What stands beside the photo: whole JPGs, and anything else (a
    // partial, a file that does not decode).
    struct Written {
        int whole = 0;
        int other = 0;
    };
    Written written() const
    {
        Written found;
        for (const QFileInfo& entry :
             QDir(photos()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.filePath() == photoPath())
                continue;
            QImageReader reader(entry.filePath());
            if (entry.suffix() == u"jpg" && !entry.fileName().startsWith(u'.') && !reader.read().isNull())
                ++found.whole;
            else
                ++found.other;
        }
        return found;
    }

private:
    QString m_work;
};

std::string threadsOfWork()
{
    return "long work " + std::to_string(Platform::LongTask::pool()->maxThreadCount()) + ", prompt work "
           + std::to_string(Platform::PromptTask::pool()->maxThreadCount());
}

ToolKit::FileJobResult (*const makeItAJpg)(const QString&, const QList<QUrl>&) =
    [](const QString& job, const QList<QUrl>& files) { return CatchApp::Rack::toolType("photrel")->runFileJob(job, files); };

// Each case's desk, and the share, whose server goes on when the case ends.
class StoppedShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        std::string why;
        if (!desk.make(work, share, &why))
            GTEST_SKIP() << why;
    }
    void TearDown() override
    {
        if (!work.inherited() && share.server() > 0) {
            EXPECT_TRUE(share.goOn());
        }
    }

    TestSupport::CaseFolder work;
    TestSupport::StalledShare share;
    StoppedShareDesk desk;
};

} // namespace

TEST_F(StoppedShare, AJobItsUndoAndADragsFactsGoOnAtOnceWhileTheShelfsLooksWaitOnIt)
{
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [this] {
            if (!TestSupport::holdToOneCore())
                return std::string("not held to one processor");
            std::string said = threadsOfWork() + "; ";
            TestSupport::LoopHold hold;
            hold.start();
            const auto shelves = desk.openShelves();

            auto scheduler = std::make_shared<Platform::TimerScheduler>();
            Catch::JobRunner runner(scheduler);
            std::optional<Catch::JobOutcome> ran;
            runner.run(makeItAJpg, QStringLiteral("jpg"), {desk.photo()},
                       [&ran](const Catch::JobOutcome& outcome) { ran = outcome; });
            if (!turnUntil([&] { return ran.has_value(); }))
                return said + "the job never ended";
            if (!ran->result || ran->result->files.size() != 1)
                return said + "the job failed: " + ran->failure.toStdString();
            const QString made = ran->result->files.first().toLocalFile();
            said += "the job made " + QFileInfo(made).fileName().toStdString() + "; ";

            runner.keep(ran->result, ran->footprint);
            std::optional<Catch::UndoLeft> left;
            if (!runner.undoOffThread([&left](const Catch::UndoLeft& undone) { left = undone; }))
                return said + "nothing to undo";
            if (!turnUntil([&] { return left.has_value(); }))
                return said + "the undo never ended";
            said += QFileInfo::exists(made) ? "the undo left it; " : "the undo took it back; ";

            QFuture<Catch::FileFacts> facts =
                Catch::FileFacts::load({desk.photo()}, Catch::FileFacts::quick({desk.photo()}, false));
            if (!turnUntil([&] { return facts.isFinished(); }))
                return said + "the drag's facts never came";
            said += facts.result().line.contains(QStringLiteral("1200 × 800")) ? "the drag's facts came; "
                                                                             : "the drag's facts say "
                                                                                   + facts.result().line.toStdString() + "; ";
            hold.stop();

            int looking = 0;
            for (const auto& shelf : shelves)
                looking += shelf->isRefreshing() ? 1 : 0;
            said += std::to_string(looking) + " shelves still looking; ";
            said += hold.longestWork() < kHeldNanoseconds
                        ? std::string("the loop was never held")
                        : "the loop was held " + std::to_string(hold.longestWork() / 1000000) + " ms";
            return said;
        },
        {}, std::chrono::seconds(180));

    ASSERT_TRUE(outcome.exited) << "the program waited on the share: " << outcome.answer;
    EXPECT_EQ(outcome.answer, "long work 1, prompt work 2; the job made Holiday.jpg; the undo took it back; "
                              "the drag's facts came; 2 shelves still looking; "
                              "the loop was never held");
}

TEST_F(StoppedShare, AQuitEndsAtOnceAndStartsNoQueuedJobWhileTheShelfsLooksWaitOnIt)
{
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild(
        [this] {
            if (!TestSupport::holdToOneCore())
                return std::string("not held to one processor");
            std::string said = threadsOfWork() + "; ";
            std::vector<std::unique_ptr<Holdra::ShelfStore>> shelves;
            std::unique_ptr<Catch::JobRunner> runner;
            int ended = 0;
            StoppedShareDesk::Written atTheQuit;
            const QMetaObject::Connection quitting =
                QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { atTheQuit = desk.written(); });
            const int status = CatchApp::EntryPoint::application(
                CatchApp::CommandLine::parse({"--quiet"}), [&](CatchApp::AppDelegate&) {
                    shelves = desk.openShelves();
                    runner = std::make_unique<Catch::JobRunner>(std::make_shared<Platform::TimerScheduler>());
                    for (int job = 0; job < kQueuedJobs; ++job)
                        runner->run(makeItAJpg, QStringLiteral("jpg"), {desk.photo()},
                                    [&ended](const Catch::JobOutcome& outcome) {
                                        // As the desktop asks a program to quit, once the first is done.
                                        if (outcome.result && ++ended == 1)
                                            ::kill(::getpid(), SIGTERM);
                                    });
                });
            QObject::disconnect(quitting);
            // As the application's end does, within the quit's bound (past
            // it the process ends with no answer given).
            Platform::LongTask::waitForAll();
            const StoppedShareDesk::Written atTheEnd = desk.written();
            said += "quit with " + std::to_string(status) + "; the work under way ended; ";
            // One thread of long work: at most the one job under way as the
            // quit came ends after it, and whole.
            const bool noneBegun = atTheQuit.whole >= 1 && atTheEnd.whole <= atTheQuit.whole + 1 && atTheEnd.other == 0;
            said += noneBegun ? std::string("no job begun after the quit")
                              : "at the quit " + std::to_string(atTheQuit.whole) + " made, at the end "
                                    + std::to_string(atTheEnd.whole) + " made and " + std::to_string(atTheEnd.other)
                                    + " other files";
            return said;
        },
        {}, std::chrono::seconds(180));

    ASSERT_TRUE(outcome.exited) << "the program waited on the share, or for its queued jobs: " << outcome.answer;
    EXPECT_EQ(outcome.answer, "long work 1, prompt work 2; quit with 0; the work under way ended; "
                              "no job begun after the quit");
}
