#include "CatchApp/Film/Maker/FilmMaker.h"

#include "Catch/Film/NotchDirector.h"
#include "FilmStandIn.h"
#include "Platform/Time/ManualClock.h"
#include "TestSupport/OwnTemporaryFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace CatchApp;
using Key = FilmScript::Key;

namespace {

Key keyAt(double t, const char* at)
{
    Key key;
    key.t = t;
    // Without a place the key's position stays unset, which differs from an empty text.
    if (at)
        key.at = QString::fromUtf8(at);
    return key;
}

// Reduces events to their kinds in logged order, so a test can compare the sequence without times.
QStringList whats(const QList<FilmMaker::Event>& events)
{
    QStringList list;
    for (const auto& event : events)
        list << event.what;
    return list;
}

// A photo on the desk and a stand-in tool that copies it.
class FilmMakerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(own.isValid());
        // Starts from a job that may finish, whatever an earlier test left behind.
        FilmStandIn::letJobFinish();
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor(30, 140, 200));
        photo = QUrl::fromLocalFile(folder.filePath("beach.png"));
        ASSERT_TRUE(picture.save(photo.toLocalFile()));
        QImage icon = picture.scaled(128, 96);
        items = {{photo, icon, false}, {QUrl::fromLocalFile(folder.filePath("notes.txt")), QImage(), true}};
    }
    // Also covers a test that stopped at a failed assertion while the job was held.
    void TearDown() override { FilmStandIn::letJobFinish(); }

    // Pick the photo up, drop it on the tool's tile, pull the result out into the page.
    static FilmScript roundTrip(double duration)
    {
        FilmScript script;
        // Ten frames a second make steps of 0.1 s, so a duration of 5.2 gives the 52 frames the
        // tests look for.
        script.fps = 10;
        script.duration = duration;
        script.scene = QStringLiteral("upload");
        // 0.15 lies between the steps at 0.1 and 0.2, which shows whether an event gets its key's
        // time or a step's.
        Key click = keyAt(0.15, "file");
        click.click = true;
        Key press = keyAt(0.3, "file");
        press.press = true;
        Key drop = keyAt(1.6, "tile:stand.copy");
        drop.release = true;
        Key pull = keyAt(3.6, "result");
        pull.press = true;
        Key deliver = keyAt(4.6, "dest");
        deliver.release = true;
        // The list must follow time order. The key at "zone" has no button of its own: it carries
        // the pressed file there between the press at 0.3 and the release at 1.6.
        script.pointer = {keyAt(0, "file"), click, press, keyAt(0.9, "zone"), drop, pull, deliver};
        script.stills = {1.0};
        return script;
    }

    TestSupport::OwnTemporaryFolder own;
    QTemporaryDir folder;
    QUrl photo;
    QList<DeskItem> items;
};

} // namespace

TEST_F(FilmMakerTest, PlaysAWholeCatchAndLogsIt)
{
    FilmMaker maker(roundTrip(5.2), items, std::make_shared<FilmStandIn::Provider>());
    const QString out = folder.filePath("trip.mp4");
    testing::internal::CaptureStdout();
    QString error;
    // With true no video is written, so this test needs no ffmpeg; the still and the event log are
    // made all the same.
    const std::optional<bool> made = maker.render(out, true, &error);
    // Taken before the first assertion, since a failed ASSERT returns at once and would leave
    // standard output captured.
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(made) << error.toStdString();
    EXPECT_TRUE(*made);
    EXPECT_NE(printed.find("film: tile 0 stand.copy \"Make a copy\" ways: []\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("film: facts "), std::string::npos);
    EXPECT_NE(printed.find("frame 0 of 52, "), std::string::npos);
    EXPECT_NE(printed.find("film: 52 frames in "), std::string::npos);

    const QList<FilmMaker::Event> events = maker.allEvents();
    const QStringList words = whats(events);
    for (const char* what : {"click", "press", "open", "release", "drop", "done", "pull", "deliver"})
        EXPECT_TRUE(words.contains(what)) << what << " in " << words.join(' ').toStdString();
    // A click is logged at its key's own time, not at the step before it (0.1 s).
    EXPECT_EQ(events.first().what, "click");
    EXPECT_DOUBLE_EQ(events.first().time, 0.15);
    // Events are logged at key times as well as during steps, so their order in the list is
    // checked and not assumed.
    for (qsizetype i = 1; i < events.size(); ++i)
        EXPECT_LE(events.at(i - 1).time, events.at(i).time);

    // The made copy went on the desk once and the page shows the arrival.
    ASSERT_EQ(maker.state().made.size(), 1);
    EXPECT_TRUE(maker.state().made.first().url.toLocalFile().endsWith("copy of beach.png"));
    ASSERT_TRUE(maker.state().delivered);
    EXPECT_EQ(maker.state().delivered->name, "copy of beach.png");
    EXPECT_DOUBLE_EQ(maker.state().delivered->progress, 1);
    // After the delivery nothing on the desk remains selected, though the trip began with a click
    // on the photo.
    EXPECT_TRUE(maker.state().selected.isEmpty());

    // The file must match eventsText() byte for byte, so the log on disk and the one in memory
    // can't drift apart.
    QFile file(FilmMaker::eventsPath(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), FilmMaker::eventsText(events));
    EXPECT_EQ(QImage(FilmMaker::stillPath(out, 1.0)).size(), QSize(1920, 1080));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(FilmMakerTest, AJobThatNeverComesBackEndsTheFilm)
{
    // Held before the film starts, so the job can't finish before the wait begins.
    FilmStandIn::holdJob();
    Platform::ManualClock clock;
    FilmMaker maker(roundTrip(5.2), items, std::make_shared<FilmStandIn::Provider>());
    // The wait is measured on a clock that moves only when the test moves it, so a slow machine
    // can't end it early.
    maker.director().setJobLimit(std::chrono::hours(1), clock);
    // The film serves this thread's event loop while it stands still for the
    // job: a call queued now runs there, and once the film waits for the job
    // (until then it comes back at the loop's next turn) moves the wait's
    // clock past its limit of an hour, which no run lasts: only that clock
    // can end the wait. The job is held all the while.
    QObject guard;
    bool limitPassed = false;
    std::function<void()> passTheLimitOnceWaiting = [&] {
        if (!maker.director().waitsForJob()) {
            // Queues itself again and returns, which gives the film a turn between two looks. A
            // loop here would block the thread the film runs on.
            QMetaObject::invokeMethod(&guard, passTheLimitOnceWaiting, Qt::QueuedConnection);
            return;
        }
        limitPassed = true;
        clock.advance(3600);
    };
    QMetaObject::invokeMethod(&guard, passTheLimitOnceWaiting, Qt::QueuedConnection);
    testing::internal::CaptureStdout();
    QString error;
    const std::optional<bool> made = maker.render(folder.filePath("stuck.mp4"), true, &error);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Let go before the assertions, so that a failed one doesn't destroy the maker while its job
    // is held.
    FilmStandIn::letJobFinish();
    EXPECT_TRUE(limitPassed) << "the film never stood still for the job";
    ASSERT_TRUE(made) << error.toStdString();
    // The value is false and not absent: the film began and was cut short. Its event log is still
    // written, but the closing line with the frame count isn't printed.
    EXPECT_FALSE(*made);
    EXPECT_NE(printed.find("film: the job stand.copy did not finish\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("film: 52 frames"), std::string::npos);
    EXPECT_TRUE(QFile::exists(folder.filePath("stuck.events.json")));
}

TEST_F(FilmMakerTest, AFrameThatCannotBeDrawnIsSentAgainAndFailsTheFilm)
{
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    ASSERT_FALSE(ffprobe.isEmpty()) << "ffmpeg is not installed (scripts/install-deps)";
    // Ignored so that a write to an ffmpeg that has ended fails instead of killing the test. It is
    // put back before the assertions on the result, which may return early.
    const auto pipe = std::signal(SIGPIPE, SIG_IGN);
    FilmScript script;
    script.fps = 10;
    // 0.3 s at ten frames a second makes frames 0, 1 and 2; the printed lines are checked for the
    // first and the last.
    script.duration = 0.3;
    script.scene = QStringLiteral("pdf");
    FilmMaker maker(script, items, std::make_shared<FilmStandIn::Provider>());
    // A desk too large to hold in memory cannot be drawn.
    maker.setDeskScale(1e5);
    const QString out = folder.filePath("short.mp4");
    testing::internal::CaptureStdout();
    QString error;
    const std::optional<bool> made = maker.render(out, false, &error);
    const std::string printed = testing::internal::GetCapturedStdout();
    std::signal(SIGPIPE, pipe);
    ASSERT_TRUE(made) << error.toStdString();
    EXPECT_FALSE(*made);
    for (const char* line : {"film: frame 0 could not be drawn\n", "film: frame 2 could not be drawn\n"})
        EXPECT_NE(printed.find(line), std::string::npos) << printed;
    QProcess probe;
    probe.start(ffprobe, {"-v", "error", "-select_streams", "v", "-count_frames", "-show_entries",
                          "stream=nb_read_frames", "-of", "csv=p=0", out});
    ASSERT_TRUE(probe.waitForFinished(-1));
    // All three frames are in the film although none could be drawn: a failed drawing turns the
    // result false but doesn't shorten the film.
    EXPECT_EQ(QString::fromLatin1(probe.readAllStandardOutput()).trimmed(), "3");
}

TEST_F(FilmMakerTest, KeysActInListOrderAndAPressOnEmptyDeskLogsNothing)
{
    FilmScript script;
    script.fps = 10;
    script.duration = 1;
    script.scene = QStringLiteral("upload");
    // One key carries all three actions at a point where no file lies, so the log shows which of
    // them need something under the pointer.
    Key all = keyAt(0.2, "100,900");
    all.click = true;
    all.press = true;
    all.release = true;
    script.pointer = {all};
    FilmMaker maker(script, items, std::make_shared<FilmStandIn::Provider>());
    maker.step(0);
    // Jumps over the key at 0.2. It must still act, and its event must carry 0.2 rather than the
    // step's 0.3.
    maker.step(0.3);
    // Empty desk: no click, no press; the release is still logged.
    EXPECT_EQ(whats(maker.events()), QStringList{"release"});
    EXPECT_DOUBLE_EQ(maker.events().first().time, 0.2);
    EXPECT_TRUE(maker.state().selected.isEmpty());
    // The desk is drawn once and again only when its state changes.
    maker.drawDesk();
    // A second call with the same state must not draw again, so the count stays at 1 until hover
    // changes.
    maker.drawDesk();
    EXPECT_EQ(maker.deskDrawings(), 1);
    maker.state().hover = true;
    maker.drawDesk();
    EXPECT_EQ(maker.deskDrawings(), 2);
}

TEST_F(FilmMakerTest, AnEncoderThatGoesAwayOrFailsFailsTheRender)
{
    const auto pipe = std::signal(SIGPIPE, SIG_IGN);
    // This fixture doesn't save the variable itself, so the test does, with the flag telling unset
    // from empty.
    const bool hadFfmpeg = qEnvironmentVariableIsSet("FFMPEG");
    const QByteArray ffmpeg = qgetenv("FFMPEG");
    struct Case {
        const char* name;
        QByteArray body;
    };
    // The first script leaves while frames are still coming; the second reads them all and shows
    // its failure only in its exit code.
    for (const Case& c : {Case{"gone", "exit 0"}, Case{"fails", "cat > /dev/null\nexit 1"}}) {
        SCOPED_TRACE(c.name);
        const QString program = folder.filePath(QLatin1String(c.name));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + c.body + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("FFMPEG", program.toLocal8Bit());
        FilmScript script;
        script.fps = 10;
        script.duration = 0.3;
        script.scene = QStringLiteral("pdf");
        FilmMaker maker(script, items, std::make_shared<FilmStandIn::Provider>());
        testing::internal::CaptureStdout();
        QString error;
        // False asks for a real video, so the frames go through the script named in FFMPEG.
        // Starting it works, hence a value in the result, and that value is false.
        const std::optional<bool> made = maker.render(folder.filePath(QStringLiteral("%1.mp4").arg(c.name)), false, &error);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << error.toStdString();
        EXPECT_FALSE(*made);
        // Losing the encoder doesn't stop the film: all three frames are played and counted, and
        // only the result tells of the failure.
        EXPECT_NE(printed.find("film: 3 frames in "), std::string::npos) << printed;
    }
    if (hadFfmpeg)
        qputenv("FFMPEG", ffmpeg);
    else
        qunsetenv("FFMPEG");
    std::signal(SIGPIPE, pipe);
}
