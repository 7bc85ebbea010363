#include "Catch/Film/NotchDirector.h"

#include "Platform/Threads/LongTask.h"
#include "TestTools.h"

#include <QImage>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using Catch::NotchDirector;
using Catch::NotchModel;
using Catch::NotchTarget;
using Phase = Catch::NotchModel::Phase;

namespace {

const QPointF kZone(430, 20);       // under the notch: the island opens
const QPointF kFarAway(430, 700);   // well below the open island
const QPointF kOutsideTiles(120, 370);

QStringList words(const QList<NotchDirector::Happening>& happenings)
{
    QStringList list;
    for (const auto& happening : happenings)
        list << happening.what;
    return list;
}

// A director over the test tool, with one small photo picked up, the island
// opened and the tiles' frames reported as the views would.
class NotchDirectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestJobs::shared().reset();
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        photo = QUrl::fromLocalFile(folder.filePath("photo.png"));
        ASSERT_TRUE(picture.save(photo.toLocalFile()));
        director.pickUp({photo});
        ASSERT_EQ(director.model().choices().size(), 8);
    }

    int tileOf(const QString& jobId) const
    {
        const auto& choices = director.model().choices();
        for (int i = 0; i < choices.size(); ++i) {
            if (choices.at(i).job.id() == jobId)
                return i;
            for (const auto& way : choices.at(i).ways) {
                if (way.id() == jobId)
                    return i;
            }
        }
        return -1;
    }
    static QRectF tileFrame(int tile) { return QRectF(130 + (tile % 4) * 150, 60 + (tile / 4) * 150, 140, 140); }
    static QPointF centreOf(int tile) { return tileFrame(tile).center(); }

    // The views report their frames; the director hands them to the model on the next advance.
    void reportFrames()
    {
        QHash<NotchTarget, QRectF> frames;
        const auto& choices = director.model().choices();
        for (int tile = 0; tile < choices.size(); ++tile) {
            frames.insert(NotchTarget::tileAt(tile), tileFrame(tile));
            for (int way = 0; way < choices.at(tile).ways.size(); ++way)
                frames.insert(NotchTarget::wayAt(tile, way),
                              QRectF(tileFrame(tile).left() + 6 + way * 44, tileFrame(tile).bottom() - 30, 40, 22));
        }
        director.film().setFrames(frames);
        director.advance(director.now());
    }
    void open()
    {
        director.advance(1.0);
        director.follow(kZone);
        director.advance(1.2);
        reportFrames();
    }
    void advanceBy(double seconds) { director.advance(director.now() + seconds); }

    QTemporaryDir folder;
    QUrl photo;
    NotchDirector director{std::make_shared<TestProvider>(), Catch::NotchSpot{QSizeF(180, 32), true}};
};

TEST_F(NotchDirectorTest, ASimpleCatchRecordsItsRoad)
{
    EXPECT_TRUE(director.model().flat);
    open();
    EXPECT_TRUE(director.model().dealt());
    const int copy = tileOf("tester.copy");
    const int fail = tileOf("tester.fail");
    ASSERT_GE(copy, 0);
    ASSERT_GE(fail, 0);
    director.follow(centreOf(copy));
    director.follow(centreOf(copy) + QPointF(10, 5));  // the same tile: no new aim
    director.follow(centreOf(fail));
    director.follow(centreOf(copy));
    EXPECT_EQ(director.model().hovered(), copy);

    const QRectF frame = tileFrame(copy);
    const auto landing = director.letGo(centreOf(copy));
    ASSERT_TRUE(landing);
    EXPECT_EQ(*landing, QRectF(frame.center().x() - 24, frame.top() + 14, 48, 36));
    EXPECT_EQ(director.model().phase(), Phase::working);
    advanceBy(1.5);
    EXPECT_EQ(director.model().phase(), Phase::done);
    ASSERT_TRUE(director.lastResult());
    ASSERT_TRUE(director.model().result());
    EXPECT_EQ(director.model().result()->title, "photo copy.png");
    EXPECT_FALSE(director.model().result()->failed);

    director.pullOut(QPointF(430, 300));
    EXPECT_EQ(director.model().phase(), Phase::idle);
    EXPECT_EQ(words(director.happenings()), (QStringList{"open", "aim", "aim", "aim", "drop", "done", "pull"}));
    EXPECT_DOUBLE_EQ(director.happenings().first().time, 1.0);

    // The next catch: opened, then folded by collapse(), which records nothing.
    director.pickUp({photo});
    director.follow(kZone);
    const qsizetype recorded = director.happenings().size();
    director.collapse();
    EXPECT_EQ(director.model().phase(), Phase::idle);
    EXPECT_EQ(director.happenings().size(), recorded);
    // Leaving the open island folds it and says so.
    director.follow(kZone);
    director.follow(kFarAway);
    EXPECT_EQ(director.happenings().last().what, "fold");
    EXPECT_EQ(director.model().phase(), Phase::idle);
}

TEST_F(NotchDirectorTest, ActionsDueAtOneTimeRunInQueueingOrder)
{
    QStringList ran;
    director.after(0.5, [&] { ran << "first"; });
    director.after(0.3, [&] { ran << "earlier"; });
    director.after(0.5, [&] { ran << "second"; });
    director.after(0.5, [&] { ran << "third"; });
    director.advance(0.4);
    EXPECT_EQ(ran, QStringList{"earlier"});
    director.advance(0.5);
    EXPECT_EQ(ran, (QStringList{"earlier", "first", "second", "third"}));
}

TEST_F(NotchDirectorTest, TheFillIsCollectedAtTheFillTimeAndTopsUpBeforeTheDoneFace)
{
    open();
    const int copy = tileOf("tester.copy");
    director.follow(centreOf(copy));
    const double dropped = director.now();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(director.letGo(centreOf(copy)));

    director.advance(dropped + 0.5);
    EXPECT_GT(director.model().fill(), 0.3);
    EXPECT_LT(director.model().fill(), 0.86);
    director.advance(dropped + 0.895);
    EXPECT_LT(director.model().fill(), 0.86);
    director.advance(dropped + 0.9);
    EXPECT_DOUBLE_EQ(director.model().fill(), 0.86);
    testing::internal::GetCapturedStdout();

    director.advance(dropped + 0.9 + 0.1);
    EXPECT_GT(director.model().fill(), 0.86);
    EXPECT_LT(director.model().fill(), 1.0);
    director.advance(dropped + 0.9 + 0.2 + 0.001);
    EXPECT_DOUBLE_EQ(director.model().fill(), 1.0);
    EXPECT_EQ(director.model().phase(), Phase::working);
    director.advance(dropped + 0.9 + 0.215);
    EXPECT_EQ(director.model().phase(), Phase::working);
    director.advance(dropped + 0.9 + 0.222);
    EXPECT_EQ(director.model().phase(), Phase::done);
    EXPECT_EQ(director.model().face(), NotchModel::Face::done);
    EXPECT_NEAR(director.happenings().last().time, dropped + 1.12, 1.0 / 480 + 1e-9);
}

// With a job done before the fill is full (false), or one still held when
// the fill is collected and let go a little later (true).
class NotchDirectorWaitTest : public NotchDirectorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NotchDirectorWaitTest, TheFilmSaysHowLongItWaitedOnlyWhenItWaitedForTheJob)
{
    const bool held = GetParam();
    TestJobs::shared().hold = held;
    open();
    const int copy = tileOf("tester.copy");
    director.follow(centreOf(copy));
    const double dropped = director.now();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(director.letGo(centreOf(copy)));
    // The film serves this thread's event loop while it stands still for the
    // job: a call queued now runs there, and lets the job go once the film
    // waits for it (it comes back at the loop's next turn until then).
    QObject guard;
    bool letGo = false;
    std::function<void()> letGoOnceWaiting = [&] {
        if (!director.waitsForJob()) {
            QMetaObject::invokeMethod(&guard, letGoOnceWaiting, Qt::QueuedConnection);
            return;
        }
        letGo = true;
        TestJobs::shared().release();
    };
    if (held) {
        QMetaObject::invokeMethod(&guard, letGoOnceWaiting, Qt::QueuedConnection);
    } else {
        // The job runs to its end before the film reaches the fill.
        // The job runs to its end (its result handed over) before the film reaches the fill.
        EXPECT_TRUE(QTest::qWaitFor([] { return TestJobs::shared().runs == 1; }));
        EXPECT_TRUE(Platform::LongTask::pool()->waitForDone(30000));
    }
    director.advance(dropped + 0.9);
    if (held) {
        EXPECT_TRUE(letGo) << "the film never stood still for the job";
        TestJobs::shared().release();  // a job the film did not wait for is not left held
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    if (held) {
        EXPECT_EQ(printed.find("film: the job took "), 0u) << printed;
        EXPECT_NE(printed.find(" s more than the fill\n"), std::string::npos) << printed;
    } else {
        EXPECT_EQ(printed.find("film: the job took "), std::string::npos) << printed;
    }
    EXPECT_DOUBLE_EQ(director.model().fill(), 0.86);
    advanceBy(1.0);
    EXPECT_EQ(director.model().phase(), Phase::done);
}

INSTANTIATE_TEST_SUITE_P(DoneOrHeld, NotchDirectorWaitTest, ::testing::Bool());

TEST_F(NotchDirectorTest, AFailedJobShowsThatItDidNotWork)
{
    open();
    const int fail = tileOf("tester.fail");
    director.follow(centreOf(fail));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(director.letGo(centreOf(fail)));
    advanceBy(1.5);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(director.lastResult());
    ASSERT_TRUE(director.model().result());
    EXPECT_EQ(director.model().result()->title, "That didn't work");
    EXPECT_EQ(director.model().result()->summary, "Nothing was changed");
    EXPECT_TRUE(director.model().result()->failed);
}

TEST_F(NotchDirectorTest, FocusEasesInAfterOpenAndOutAfterDone)
{
    director.advance(1.0);
    EXPECT_DOUBLE_EQ(director.focus(), 0.0);
    director.follow(kZone);
    EXPECT_DOUBLE_EQ(director.focus(), 0.0);
    director.advance(1.15);
    EXPECT_GT(director.focus(), 0.0);
    EXPECT_LT(director.focus(), 1.0);
    director.advance(1.3);
    EXPECT_DOUBLE_EQ(director.focus(), 1.0);

    reportFrames();
    const int copy = tileOf("tester.copy");
    director.follow(centreOf(copy));
    testing::internal::CaptureStdout();
    director.letGo(centreOf(copy));
    // The film reads the focus on every frame; here at every step of the director.
    for (int frame = 0; frame < 960 && director.happenings().last().what != "done"; ++frame) {
        advanceBy(1.0 / 480);
        director.focus();
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(director.happenings().last().what, "done");
    const double done = director.happenings().last().time;
    EXPECT_DOUBLE_EQ(director.focus(), 1.0);
    director.advance(done + 0.1);
    EXPECT_GT(director.focus(), 0.0);
    director.advance(done + 0.2);
    EXPECT_DOUBLE_EQ(director.focus(), 0.0);
}

TEST_F(NotchDirectorTest, LettingGoOutsideTheTilesFoldsLater)
{
    open();
    // A frame left from a tile the choices no longer have is no tile.
    QHash<NotchTarget, QRectF> frames = director.film().frames();
    frames.insert(NotchTarget::tileAt(9), QRectF(kOutsideTiles - QPointF(10, 10), QSizeF(20, 20)));
    director.film().setFrames(frames);
    director.advance(director.now());
    director.follow(kOutsideTiles);
    EXPECT_EQ(director.model().hovered(), std::nullopt);

    const double at = director.now();
    EXPECT_EQ(director.letGo(kOutsideTiles), std::nullopt);
    director.advance(at + 0.34);
    EXPECT_EQ(director.model().phase(), Phase::open);
    director.advance(at + 0.36);
    EXPECT_EQ(director.model().phase(), Phase::idle);
    EXPECT_EQ(words(director.happenings()), QStringList{"open"});
}

TEST_F(NotchDirectorTest, PullingOutBeforeTheDoneFaceDoesNothing)
{
    open();
    director.pullOut(QPointF(430, 300));
    EXPECT_EQ(director.model().phase(), Phase::open);
    EXPECT_EQ(words(director.happenings()), QStringList{"open"});
}

TEST_F(NotchDirectorTest, SpotFindsTilesByJobOrWayAndWaysOnlyWhenAsked)
{
    EXPECT_EQ(director.spot("tester.copy", false), std::nullopt);
    open();
    const int copy = tileOf("tester.copy");
    const int size = tileOf("tester.small");
    ASSERT_GE(size, 0);
    const auto& ways = director.model().choices().at(size).ways;
    ASSERT_GE(ways.size(), 2);
    EXPECT_EQ(director.spot("tester.copy", false), tileFrame(copy));
    EXPECT_EQ(director.spot("tester.small", false), tileFrame(size));
    EXPECT_EQ(director.spot("tester.copy", true), std::nullopt);
    const int smallWay = ways.at(0).id() == "tester.small" ? 0 : 1;
    EXPECT_EQ(director.spot("tester.small", true), director.model().frames().value(NotchTarget::wayAt(size, smallWay)));
    EXPECT_EQ(director.spot("tester.unknown", false), std::nullopt);
}

TEST_F(NotchDirectorTest, ADropOnAJobThatOpensItsToolFoldsLater)
{
    open();
    const int opens = tileOf("tester.open");
    ASSERT_GE(opens, 0);
    director.follow(centreOf(opens));
    const double at = director.now();
    ASSERT_TRUE(director.letGo(centreOf(opens)));
    EXPECT_EQ(director.model().phase(), Phase::working);
    director.advance(at + 0.36);
    EXPECT_EQ(director.model().phase(), Phase::idle);
    EXPECT_EQ(TestJobs::shared().runs, 0);
    EXPECT_EQ(words(director.happenings()), (QStringList{"open", "aim", "drop"}));
}

} // namespace
