#include "GifTestSupport.h"

#include "Loopra/Gif/GIFExport.h"
#include "Loopra/Gif/SampleFrames.h"

#include "Platform/Files/PlainReason.h"
#include "Platform/Threads/LongTask.h"
#include "TestSupport/ChildRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>

using namespace Loopra;

namespace {

class GifExportTest : public ::testing::Test {
protected:
    Clip load(const QString& name, const GifTest::MovieRecipe& recipe)
    {
        // Made once per test: a name stands for one recipe.
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(GifTest::makeMovie(path, recipe));
        }
        auto clip = Clip::load(QUrl::fromLocalFile(path));
        EXPECT_TRUE(clip.ok());
        return clip.ok() ? clip.value() : Clip();
    }

    QUrl destination(const QString& name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    static QByteArray read(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static GIFSettings settings(int fps, int width, GIFSettings::Quality quality = GIFSettings::Quality::good,
                                bool dither = true)
    {
        GIFSettings s;
        s.fps = fps;
        s.width = width;
        s.quality = quality;
        s.dither = dither;
        return s;
    }

    TestSupport::CaseFolder folder;  // a child of the test works in it too
};

} // namespace

TEST_F(GifExportTest, ProbesAndSamplesFallWhereTheyShould)
{
    EXPECT_EQ(GIFExport::probes(45), (QList<int>{3, 11, 18, 26, 33, 41}));
    EXPECT_EQ(GIFExport::probes(3), (QList<int>{0, 1}));
    EXPECT_EQ(GIFExport::probes(1), QList<int>{0});
    EXPECT_EQ(GIFExport::probes(2), QList<int>{0});
    EXPECT_EQ(GIFExport::paletteSampleIndices(5), (QList<int>{0, 1, 2, 3, 4}));
    const QList<int> spread = GIFExport::paletteSampleIndices(48);
    ASSERT_EQ(spread.size(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(spread[i], 2 * i + 1);
    EXPECT_EQ(GIFExport::sampleSize(640, 360, 320), QSize(320, 180));
    EXPECT_EQ(GIFExport::sampleSize(200, 100, 320), QSize(200, 100));
    EXPECT_EQ(GIFExport::sampleSize(1000, 1, 800), QSize(800, 1));
}

TEST_F(GifExportTest, ExportsEveryPlannedFrameAndReadsBack)
{
    GifTest::MovieRecipe recipe;
    const Clip clip = load("moving.mp4", recipe);
    const Selection selection{0.0, 2.0, QRectF(0, 0, 1, 1)};
    const QUrl to = destination("moving.gif");
    const auto result = GIFExport::exportGIF(clip, selection, settings(15, 120), to);
    ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
    const QByteArray gif = read(to);
    EXPECT_EQ(result->bytes, gif.size());
    EXPECT_EQ(result->width, 120);
    EXPECT_EQ(result->height, 68);
    EXPECT_EQ(result->frames, 30);
    EXPECT_GT(result->storedFrames, 20);
    EXPECT_LE(result->storedFrames, 30);
    EXPECT_DOUBLE_EQ(result->duration, 2.0);

    const GifTest::Decoded decoded = GifTest::decodeWithVips(gif);
    ASSERT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.width, 120);
    EXPECT_EQ(decoded.height, 68);
    EXPECT_EQ(decoded.frames.size(), result->storedFrames);
    EXPECT_EQ(std::accumulate(decoded.delays.begin(), decoded.delays.end(), 0), 200);
    EXPECT_EQ(decoded.loop, 0);
    // The first frame is the movie's first picture, scaled down.
    const QImage expected = GifTest::moviePicture(recipe, 0).scaled(120, 68, Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation);
    EXPECT_LT(GifTest::meanColourError(decoded.frames[0], expected), 12.0);
}

TEST_F(GifExportTest, StillMovieIsStoredOnce)
{
    GifTest::MovieRecipe recipe;
    recipe.still = true;
    recipe.lossless = true;
    recipe.seconds = 1.0;
    const Clip clip = load("still.mkv", recipe);
    const QUrl to = destination("still.gif");
    const auto result = GIFExport::exportGIF(clip, Selection{0.0, 1.0, QRectF(0, 0, 1, 1)}, settings(12, 0), to);
    ASSERT_TRUE(result.ok()) << result.failure().message().toStdString();
    EXPECT_EQ(result->frames, 12);
    EXPECT_EQ(result->storedFrames, 1);
    EXPECT_DOUBLE_EQ(result->duration, 1.0);
    EXPECT_EQ(result->width, 160);
    const GifTest::Decoded decoded = GifTest::decodeWithVips(read(to));
    ASSERT_TRUE(decoded.valid);
    EXPECT_EQ(decoded.frames.size(), 1);
    EXPECT_EQ(decoded.delays, QList<int>{100});
}

TEST_F(GifExportTest, SmallQualityKeepsAtMostNinetySixColours)
{
    GifTest::MovieRecipe recipe;
    recipe.busy = true;
    const Clip clip = load("busy.mp4", recipe);
    const GIFPlan plan = GIFPlan::make(clip, Selection{0, 2, QRectF(0, 0, 1, 1)}, 15, 0, 1.0);
    const auto palette = GIFExport::palette(clip, plan, 96);
    ASSERT_TRUE(palette.ok());
    EXPECT_LE(palette->count(), 96);
    EXPECT_GT(palette->count(), 80);

    const QUrl to = destination("small.gif");
    const auto result = GIFExport::exportGIF(clip, Selection{0, 2, QRectF(0, 0, 1, 1)},
                                             settings(15, 0, GIFSettings::Quality::small), to);
    ASSERT_TRUE(result.ok());
    const QByteArray gif = read(to);
    EXPECT_EQ(GifTest::parse(gif).packed, 0xF6); // 128-entry table
    const GifTest::Decoded decoded = GifTest::decodeWithVips(gif);
    ASSERT_TRUE(decoded.valid);
    QSet<QRgb> colours;
    for (const QImage& frame : decoded.frames)
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                colours.insert(frame.pixel(x, y));
    EXPECT_LE(colours.size(), 96);
}

TEST_F(GifExportTest, TurnedMovieExportsUpright)
{
    GifTest::MovieRecipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.seconds = 0.5;
    recipe.transform = QTransform(0, 1, -1, 0, 64, 0);
    const Clip clip = load("turned.mov", recipe);
    const QUrl to = destination("turned.gif");
    const auto result = GIFExport::exportGIF(clip, Selection{0, 0.5, QRectF(0, 0, 1, 1)}, settings(10, 0), to);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(QSize(result->width, result->height), QSize(64, 96));
    const GifTest::Decoded decoded = GifTest::decodeWithVips(read(to));
    ASSERT_TRUE(decoded.valid);
    const QColor corner = decoded.frames[0].pixelColor(61, 2);
    EXPECT_GT(corner.red(), 180);
    EXPECT_LT(corner.green(), 80);
}

TEST_F(GifExportTest, ProgressRisesThroughThePalettePassToTheEnd)
{
    const Clip clip = load("moving.mp4", {});
    QList<double> seen;
    const auto result = GIFExport::exportGIF(clip, Selection{0, 2, QRectF(0, 0, 1, 1)}, settings(15, 80),
                                             destination("progress.gif"), [&](double f) { seen.append(f); });
    ASSERT_TRUE(result.ok());
    // 24 palette samples, then 30 frames.
    ASSERT_EQ(seen.size(), 24 + 30);
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_GT(seen.first(), 0.0);
    EXPECT_DOUBLE_EQ(seen[23], 0.12);
    EXPECT_DOUBLE_EQ(seen.last(), 1.0);
}

TEST_F(GifExportTest, CancelledExportLeavesNoFile)
{
    const Clip clip = load("moving.mp4", {});
    const QUrl to = destination("cancelled.gif");
    std::atomic_bool cancel = false;
    double last = 0;
    const auto result = GIFExport::exportGIF(
        clip, Selection{0, 2, QRectF(0, 0, 1, 1)}, settings(15, 120), to,
        [&](double f) {
            last = f;
            if (f > 0.5)
                cancel = true;
        },
        &cancel);
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.failure().isCancelled());
    EXPECT_LT(last, 0.6);
    EXPECT_FALSE(QFileInfo::exists(to.toLocalFile()));
}

TEST_F(GifExportTest, UnwritableDestinationFailsWithoutAFile)
{
    const Clip clip = load("moving.mp4", {});
    const QUrl to = destination("no such folder/out.gif");
    const auto result = GIFExport::exportGIF(clip, Selection{0, 0.5, QRectF(0, 0, 1, 1)}, settings(8, 40), to);
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.failure().clipError().has_value());
    EXPECT_EQ(result.failure().clipError()->which(), ClipError::Case::encoder);
    EXPECT_FALSE(result.failure().message().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(to.toLocalFile()));
}

TEST_F(GifExportTest, AWriteThatRunsOutOfRoomSaysSoAndLeavesNoFile)
{
    const Clip clip = load("moving.mp4", {});
    const QUrl to = destination("out.gif");
    // The child starts its own pool threads rather than wait on the parent's.
    Platform::LongTask::waitForAll();
    // No file may grow past 256 bytes in the child: the write fails with
    // EFBIG, as it would on a full disk.
    TestSupport::ChildLimits limits;
    limits.fileSize = 256;
    const auto outcome = TestSupport::runInChild(
        [&] {
            const auto result = GIFExport::exportGIF(clip, Selection{0, 0.5, QRectF(0, 0, 1, 1)}, settings(8, 40), to);
            return result.ok() ? std::string("written") : result.failure().message().toStdString();
        },
        limits, std::chrono::seconds(60));
    ASSERT_TRUE(outcome.exited);
    EXPECT_NE(outcome.answer, "written");
    EXPECT_NE(QString::fromStdString(outcome.answer).indexOf(Platform::PlainReason::of(EFBIG)), -1) << outcome.answer;
    EXPECT_FALSE(QFileInfo::exists(to.toLocalFile()));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("moving.mp4")});
}

TEST_F(GifExportTest, SingleFramePlanExportsOneFrameAndEstimatesItsOwnCost)
{
    const Clip clip = load("moving.mp4", {});
    const Selection selection{1.0, 1.0, QRectF(0, 0, 1, 1)};
    const auto result = GIFExport::exportGIF(clip, selection, settings(15, 0), destination("one.gif"));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->frames, 1);
    EXPECT_EQ(result->storedFrames, 1);
    const auto estimate = GIFExport::estimate(clip, selection, 15, 0, GIFSettings::Quality::good, true, 1.0);
    ASSERT_TRUE(estimate.ok());
    EXPECT_EQ(estimate->frames, 1);
    EXPECT_EQ(QSize(estimate->width, estimate->height), QSize(160, 90));
    // One probe, no successor, no scaling at this size: the estimate is the
    // file, but for the palette (sampled every third pixel) and the looping
    // extension both count the same way.
    EXPECT_NEAR(double(estimate->bytes), double(result->bytes), result->bytes * 0.15);
}

TEST_F(GifExportTest, EstimateComesCloseToTheExport)
{
    // A moving picture is predicted closely. A fine texture that crawls every
    // frame is the hard case: the probes see the change of one step, the
    // export a change that piles up over many, so only the order of size holds.
    struct Case {
        const char* name;
        bool busy;
        int width;
        GIFSettings::Quality quality;
        bool dither;
        double low;
        double high;
    };
    const QList<Case> cases{{"moving.mp4", false, 0, GIFSettings::Quality::good, true, 0.75, 1.33},
                            {"moving.mp4", false, 160, GIFSettings::Quality::best, true, 0.75, 1.33},
                            {"moving.mp4", false, 0, GIFSettings::Quality::small, false, 0.75, 1.33},
                            {"busy.mp4", true, 0, GIFSettings::Quality::best, true, 0.33, 3.0},
                            {"busy.mp4", true, 0, GIFSettings::Quality::small, true, 0.33, 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(int(c.quality));
        GifTest::MovieRecipe recipe;
        recipe.busy = c.busy;
        recipe.width = 320;
        recipe.height = 180;
        const Clip clip = load(c.name, recipe);
        const Selection selection{0, 2, QRectF(0, 0, 1, 1)};
        const auto result = GIFExport::exportGIF(clip, selection, settings(15, c.width, c.quality, c.dither),
                                                 destination("estimated.gif"));
        ASSERT_TRUE(result.ok());
        const auto estimate = GIFExport::estimate(clip, selection, 15, c.width, c.quality, c.dither, 1.0);
        ASSERT_TRUE(estimate.ok());
        EXPECT_EQ(estimate->frames, result->frames);
        EXPECT_EQ(estimate->width, result->width);
        EXPECT_EQ(estimate->height, result->height);
        const double ratio = double(estimate->bytes) / double(result->bytes);
        EXPECT_GT(ratio, c.low) << estimate->bytes << " estimated, " << result->bytes << " written";
        EXPECT_LT(ratio, c.high) << estimate->bytes << " estimated, " << result->bytes << " written";
    }
}

TEST_F(GifExportTest, EstimateReadsTheMovieOnlyWhenTheSamplesChange)
{
    const Clip clip = load("moving.mp4", {});
    const Selection selection{0, 2, QRectF(0, 0, 1, 1)};
    SampleFrames& cache = SampleFrames::shared();
    auto estimate = [&](int fps, GIFSettings::Quality quality, bool dither, double speed, const Selection& s) {
        const auto answer = GIFExport::estimate(clip, s, fps, 0, quality, dither, speed);
        EXPECT_TRUE(answer.ok());
        return answer.ok() ? answer->bytes : 0;
    };
    const int start = cache.stores();
    const qint64 first = estimate(15, GIFSettings::Quality::good, true, 1.0, selection);
    EXPECT_EQ(cache.stores(), start + 1);
    estimate(15, GIFSettings::Quality::good, false, 1.0, selection);
    const qint64 small = estimate(15, GIFSettings::Quality::small, true, 1.0, selection);
    EXPECT_EQ(cache.stores(), start + 1);
    EXPECT_NE(small, first);
    EXPECT_EQ(estimate(15, GIFSettings::Quality::good, true, 1.0, selection), first);
    EXPECT_EQ(cache.stores(), start + 1);

    estimate(10, GIFSettings::Quality::good, true, 1.0, selection);
    EXPECT_EQ(cache.stores(), start + 2);
    estimate(10, GIFSettings::Quality::good, true, 2.0, selection);
    EXPECT_EQ(cache.stores(), start + 3);
    estimate(10, GIFSettings::Quality::good, true, 2.0, Selection{0, 2, QRectF(0, 0, 0.5, 1)});
    EXPECT_EQ(cache.stores(), start + 4);
}
