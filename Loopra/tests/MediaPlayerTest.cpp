// Our FFmpeg player on a numberedName movie: exact seeks, the end time and the rate.
#include "VideoMovies.h"

#include "Platform/Media/FfmpegMediaPlayer.h"
#include "Platform/Time/ManualClock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

QString numberedName()
{
    VideoMovies::Recipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.seconds = 2;
    recipe.fps = 30;
    recipe.tone = true;
    return VideoMovies::once(QStringLiteral("player 2s.mov"), recipe);
}

// Serves the event loop until the condition holds: the player decodes on
// threads of its own, so the condition is looked at again after each short
// rest. The bound only turns a hang into a failure.
bool runUntil(const std::function<bool()>& condition)
{
    QDeadlineTimer bound(60'000);
    while (!condition() && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return condition();
}

TEST(FfmpegMediaPlayerTest, ASeekShowsTheExactFrame)
{
    Platform::FfmpegMediaPlayer player;
    player.setItem(numberedName());
    for (const auto& [seconds, frame] : QList<std::pair<double, int>>{{1.0, 30}, {0.5, 15}, {1.9, 57}, {0.0, 0}}) {
        SCOPED_TRACE(seconds);
        bool done = false;
        player.seek(seconds, [&] { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        EXPECT_EQ(VideoMovies::frameShown(player.currentFrame()), frame);
        EXPECT_DOUBLE_EQ(player.currentTime(), seconds);
    }
}

TEST(FfmpegMediaPlayerTest, PlayingStopsAtTheEndTimeMutedOrNot)
{
    for (const bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        // The movie's time runs on a clock the test moves.
        Platform::ManualClock clock;
        Platform::FfmpegMediaPlayer player(clock);
        player.setItem(numberedName());
        player.setMuted(muted);
        bool seeked = false;
        player.seek(0.5, [&] { seeked = true; });
        ASSERT_TRUE(runUntil([&] { return seeked; }));
        int ends = 0;
        QList<double> ticks;
        QObject::connect(&player, &Platform::MediaPlayer::reachedEnd, [&] { ++ends; });
        QObject::connect(&player, &Platform::MediaPlayer::ticked, [&](double t) { ticks.append(t); });
        player.setForwardEnd(1.5);
        player.setRate(2);
        // A twentieth of a second of the clock at a time, each seen by a tick.
        for (int step = 0; step < 40 && ends == 0; ++step) {
            clock.advance(0.05);
            const qsizetype seen = ticks.size();
            ASSERT_TRUE(runUntil([&] { return ticks.size() > seen; }));
        }
        ASSERT_TRUE(runUntil([&] { return ends > 0; }));
        EXPECT_EQ(ends, 1);
        EXPECT_DOUBLE_EQ(player.rate(), 0);
        EXPECT_DOUBLE_EQ(player.currentTime(), 1.5);
        // Time ran forward in ticks, at two seconds of movie a second of the clock.
        ASSERT_GE(ticks.size(), 3);
        EXPECT_TRUE(std::is_sorted(ticks.begin(), ticks.end()));
        EXPECT_NEAR(ticks.first(), 0.6, 1e-9);
        EXPECT_TRUE(ticks.contains(1.5));
        runUntil([&] { return VideoMovies::frameShown(player.currentFrame()) == 45; });
        EXPECT_EQ(VideoMovies::frameShown(player.currentFrame()), 45);
    }
}

} // namespace
