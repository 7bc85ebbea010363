#include "ClipModelSupport.h"

#include <QDir>
#include <QSemaphore>

using namespace Loopra;

namespace {

class ClipModelEditingTest : public ClipModelFixture {
protected:
    // A 12-second 25 fps clip, its opening seek done.
    ClipModel& loaded(double seconds = 12, double fps = 25)
    {
        ClipModel& m = makeModel();
        m.didLoad(clipOf(1920, 1080, seconds, fps));
        player->finishSeeks();
        return m;
    }

    // An export that runs until `release` is let go, or until cancelled.
    ClipModel& exporting(std::shared_ptr<QSemaphore> release)
    {
        ClipModel& m = makeModel(false, [release](const ClipModel::Work&, const QString&, const ClipModel::Progress&,
                                                  const std::atomic_bool* cancel) -> VideoResult<ClipModel::Product> {
            while (!release->tryAcquire(1, 5))
                if (cancel->load())
                    return VideoFailure::cancelled();
            return ClipModel::Product{10, 10, QStringLiteral("made")};
        });
        m.didLoad(clipOf(1920, 1080, 12, 25));
        player->finishSeeks();
        m.startExport(QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("never-written-by-loopra.gif"))));
        return m;
    }
};

TEST_F(ClipModelEditingTest, ThumbnailCountFollowsTheShape)
{
    struct Case {
        QSizeF size;
        int count;
    };
    const QList<Case> cases{{{1920, 1080}, 8}, {{1080, 1920}, 24}, {{500, 500}, 13},
                            {{400, 100}, 6},   {{100, 400}, 30},   {{0, 100}, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        EXPECT_EQ(ClipModel::thumbnailCount(c.size), c.count);
    }
}

TEST_F(ClipModelEditingTest, ANewClipSelectsEverythingAndStopsPlaying)
{
    ClipModel& m = loaded();
    m.play();
    m.setCropPreset(CropPreset::square);
    m.didLoad(clipOf(640, 480, 5, 30, false, QStringLiteral("other.mov")));
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(m.selection(), (Selection{0, 5, QRectF(0, 0, 1, 1)}));
    EXPECT_EQ(m.cropPreset(), CropPreset::original);
    EXPECT_EQ(m.activeHandle(), TrimHandle::playhead);
    EXPECT_EQ(m.thumbnails().size(), ClipModel::thumbnailCount({640, 480}));
    EXPECT_EQ(player->item(), QStringLiteral("/nonexistent/other.mov"));
}

TEST_F(ClipModelEditingTest, PlayResumesInsideTheSelectionAndRestartsOutsideIt)
{
    struct Case {
        double playhead;
        bool fromStart;
    };
    // Selection 2...6 s at 25 fps: a frame is 0.04 s.
    const QList<Case> cases{{3.0, false}, {2.0, false}, {1.99, false}, {1.97, true},
                            {5.95, false}, {5.96, true}, {6.0, true}, {0.0, true}};
    ClipModel& m = loaded();
    m.setEnd(6);
    m.setStart(2);
    player->finishSeeks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playhead);
        m.seek(c.playhead);
        player->finishSeeks();
        player->seeks.clear();
        m.play();
        EXPECT_TRUE(m.isPlaying());
        EXPECT_EQ(player->forwardEnd(), std::optional<double>(6.0));
        if (c.fromStart) {
            EXPECT_EQ(player->seeks, QList<double>{2.0});
            EXPECT_DOUBLE_EQ(m.playhead(), 2.0);
            player->finishSeeks();
        } else {
            EXPECT_TRUE(player->seeks.isEmpty());
            EXPECT_DOUBLE_EQ(m.playhead(), c.playhead);
        }
        EXPECT_DOUBLE_EQ(player->rate(), 1.0);
        m.togglePlay();
        EXPECT_FALSE(m.isPlaying());
    }
}

TEST_F(ClipModelEditingTest, AtTheEndPlaybackLoopsOrStops)
{
    for (const bool loops : {true, false}) {
        SCOPED_TRACE(loops);
        ClipModel& m = loaded();
        m.setLoops(loops);
        m.setEnd(1);
        player->finishSeeks();
        m.play();
        player->finishSeeks();
        advance(1);  // the loop guard counts from the clock
        player->seeks.clear();
        player->advance(0.5);
        EXPECT_NEAR(m.playhead(), 0.5, 0.05);
        player->advance(0.6);
        if (loops) {
            EXPECT_TRUE(m.isPlaying());
            EXPECT_EQ(player->seeks, QList<double>{0.0});
            player->finishSeeks();
            EXPECT_DOUBLE_EQ(player->rate(), 1.0);
        } else {
            EXPECT_FALSE(m.isPlaying());
            EXPECT_TRUE(player->seeks.isEmpty());
        }
    }
}

TEST_F(ClipModelEditingTest, SeekingClampsStopsAndCoalesces)
{
    struct Case {
        double to;
        double expected;
    };
    ClipModel& m = loaded();
    for (const Case& c : QList<Case>{{-5, 0}, {100, 12 - 0.02}, {3.3, 3.3}}) {
        SCOPED_TRACE(c.to);
        m.setStart(1);
        player->finishSeeks();
        m.play();
        player->finishSeeks();
        m.seek(c.to);
        EXPECT_FALSE(m.isPlaying());
        EXPECT_EQ(m.activeHandle(), TrimHandle::playhead);
        EXPECT_DOUBLE_EQ(m.playhead(), c.expected);
        EXPECT_EQ(player->forwardEnd(), std::nullopt);
        player->finishSeeks();
    }

    player->seeks.clear();
    m.seek(1);
    for (int i = 0; i < 10; ++i)
        m.seek(2 + i * 0.25);
    EXPECT_EQ(player->seeks, QList<double>{1.0});
    EXPECT_DOUBLE_EQ(m.playhead(), 4.25);
    player->finishSeeks();
    EXPECT_EQ(player->seeks, (QList<double>{1.0, 4.25}));
    player->finishSeeks();
    EXPECT_EQ(player->seeks.size(), 2);
}

TEST_F(ClipModelEditingTest, MinimumLengthIsTwoFramesAtLeastATenthWithinTheClip)
{
    struct Case {
        double seconds;
        double fps;
        double minimum;
    };
    for (const Case& c : QList<Case>{{12, 30, 0.1}, {12, 10, 0.2}, {0.05, 30, 0.05}}) {
        SCOPED_TRACE(c.fps);
        ClipModel& m = loaded(c.seconds, c.fps);
        EXPECT_NEAR(m.minimumLength(), c.minimum, 1e-9);
    }
    model.reset();
    EXPECT_DOUBLE_EQ(makeModel().minimumLength(), 0.1);
}

TEST_F(ClipModelEditingTest, TrimHandlesStayInsideTheirLimits)
{
    struct Case {
        const char* name;
        std::function<void(ClipModel&)> act;
        double start;
        double end;
        TrimHandle handle;
    };
    const double m = 0.1;  // 25 fps
    const QList<Case> cases{
        {"start below 0", [](ClipModel& c) { c.setStart(-3); }, 0, 12, TrimHandle::start},
        {"start past the end", [](ClipModel& c) { c.setStart(50); }, 12 - m, 12, TrimHandle::start},
        {"end past the clip", [](ClipModel& c) { c.setEnd(1000); }, 0, 12, TrimHandle::end},
        {"end before the start", [](ClipModel& c) { c.setStart(5); c.setEnd(1); }, 5, 5 + m, TrimHandle::end},
        {"end here", [](ClipModel& c) { c.seek(2.0); c.setEndHere(); }, 0, 2.04, TrimHandle::end},
        {"start ten frames on", [](ClipModel& c) { c.setStart(1); c.nudge(10); }, 1.4, 12, TrimHandle::start},
        {"end a frame back", [](ClipModel& c) { c.setEnd(8); c.nudge(-1); }, 0, 7.96, TrimHandle::end},
        {"start nudged past the end", [](ClipModel& c) { c.setEnd(2); c.setStart(1.9); c.nudge(10); }, 2 - m, 2,
         TrimHandle::start},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipModel& model = loaded();
        c.act(model);
        EXPECT_NEAR(model.selection().start, c.start, 1e-9);
        EXPECT_NEAR(model.selection().end, c.end, 1e-9);
        EXPECT_EQ(model.activeHandle(), c.handle);
    }
}

TEST_F(ClipModelEditingTest, APlayheadStepSeeksByFrames)
{
    ClipModel& m = loaded();
    m.seek(1);
    m.nudge(10);
    EXPECT_NEAR(m.playhead(), 1.4, 1e-9);
    m.nudge(-100);
    EXPECT_DOUBLE_EQ(m.playhead(), 0);
}

TEST_F(ClipModelEditingTest, CropsAndPresets)
{
    struct Case {
        const char* name;
        std::function<void(ClipModel&)> act;
        QRectF crop;
        CropPreset preset;
    };
    const QList<Case> cases{
        {"almost whole", [](ClipModel& c) { c.setCrop(QRectF(0.0005, 0, 0.9995, 1)); }, QRectF(0.0005, 0, 0.9995, 1),
         CropPreset::original},
        {"drawn", [](ClipModel& c) { c.setCrop(QRectF(0.1, 0.1, 0.5, 0.5)); }, QRectF(0.1, 0.1, 0.5, 0.5),
         CropPreset::free},
        {"square", [](ClipModel& c) { c.setCropPreset(CropPreset::square); }, QRectF(0.21875, 0, 0.5625, 1),
         CropPreset::square},
        {"drawn on a square", [](ClipModel& c) { c.setCropPreset(CropPreset::square); c.setCrop(QRectF(0.2, 0.2, 0.3, 0.3)); },
         QRectF(0.2, 0.2, 0.3, 0.3), CropPreset::square},
        {"free keeps the crop", [](ClipModel& c) { c.setCrop(QRectF(0.1, 0.2, 0.3, 0.4)); c.setCropPreset(CropPreset::free); },
         QRectF(0.1, 0.2, 0.3, 0.4), CropPreset::free},
        {"original", [](ClipModel& c) { c.setCropPreset(CropPreset::wide); c.setCropPreset(CropPreset::original); },
         QRectF(0, 0, 1, 1), CropPreset::original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipModel& m = loaded();
        c.act(m);
        EXPECT_NEAR(m.selection().crop.x(), c.crop.x(), 1e-9);
        EXPECT_NEAR(m.selection().crop.y(), c.crop.y(), 1e-9);
        EXPECT_NEAR(m.selection().crop.width(), c.crop.width(), 1e-9);
        EXPECT_NEAR(m.selection().crop.height(), c.crop.height(), 1e-9);
        EXPECT_EQ(m.cropPreset(), c.preset);
    }
}

TEST_F(ClipModelEditingTest, WithoutAClipPresetsAndTrimDoNothingAndTheCropIsEmpty)
{
    ClipModel& m = makeModel();
    m.setCropPreset(CropPreset::square);
    m.setStart(1);
    m.play();
    EXPECT_EQ(m.cropPreset(), CropPreset::original);
    EXPECT_EQ(m.selection(), Selection());
    EXPECT_FALSE(m.isPlaying());
    EXPECT_EQ(m.cropPixels(), QRectF());
}

TEST_F(ClipModelEditingTest, NothingChangesDuringAnExport)
{
    auto release = std::make_shared<QSemaphore>(0);
    ClipModel& m = exporting(release);
    ASSERT_TRUE(m.exportState().isRunning());
    const Selection before = m.selection();
    const std::function<void(ClipModel&)> acts[] = {
        [](ClipModel& c) { c.setStart(1); },
        [](ClipModel& c) { c.setEnd(3); },
        [](ClipModel& c) { c.setEndHere(); },
        [](ClipModel& c) { c.nudge(10); },
        [](ClipModel& c) { c.setCrop(QRectF(0.1, 0.1, 0.5, 0.5)); },
        [](ClipModel& c) { c.setCropPreset(CropPreset::square); },
        [](ClipModel& c) { c.play(); },
        [](ClipModel& c) { c.seek(4); },
        [](ClipModel& c) { c.open(QUrl::fromLocalFile(QStringLiteral("/nonexistent/x.mov"))); },
    };
    for (const auto& act : acts) {
        act(m);
        EXPECT_EQ(m.selection(), before);
        EXPECT_EQ(m.cropPreset(), CropPreset::original);
        EXPECT_FALSE(m.isPlaying());
        EXPECT_FALSE(m.isLoading());
        EXPECT_DOUBLE_EQ(m.playhead(), 0);
    }
    release->release();
    ASSERT_TRUE(waitUntil([&] { return !m.exportState().isRunning(); }));
}

} // namespace
