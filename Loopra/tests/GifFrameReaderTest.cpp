#include "GifTestSupport.h"

#include "Loopra/Gif/FramePipeline.h"
#include "Loopra/Gif/FrameReader.h"
#include "Loopra/Gif/SampleFrames.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Loopra;

namespace {

class GifFrameReaderTest : public ::testing::Test {
protected:
    Clip load(const QString& name, const GifTest::MovieRecipe& recipe)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(GifTest::makeMovie(path, recipe));
        auto clip = Clip::load(QUrl::fromLocalFile(path));
        EXPECT_TRUE(clip.ok());
        return clip.ok() ? clip.value() : Clip();
    }

    static QColor colourAt(const QByteArray& frame, int width, int x, int y)
    {
        const int p = 4 * (y * width + x);
        return QColor(uchar(frame[p]), uchar(frame[p + 1]), uchar(frame[p + 2]));
    }

    static bool near(const QColor& a, const QColor& b, int slack = 40)
    {
        return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
               std::abs(a.blue() - b.blue()) <= slack;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(GifFrameReaderTest, CropOfTheWholePictureDrawsItAtItsOwnSize)
{
    EXPECT_EQ(FrameReader::drawRect(QSizeF(640, 360), 640, 360, QRectF(0, 0, 640, 360)), QRectF(0, 0, 640, 360));
    EXPECT_EQ(FrameReader::maximumSize(QSizeF(640, 360), 640, 360, QRectF(0, 0, 640, 360)), QSize(640, 360));
}

TEST_F(GifFrameReaderTest, CropOfTheRightHalfShiftsThePictureLeft)
{
    const QRectF crop(960, 0, 960, 1080);
    EXPECT_EQ(FrameReader::drawRect(QSizeF(1920, 1080), 480, 540, crop), QRectF(-480, 0, 960, 540));
    EXPECT_EQ(FrameReader::maximumSize(QSizeF(1920, 1080), 480, 540, crop), QSize(960, 540));
    // The crop's top edge at the bitmap's top: measured from the bottom, y up.
    EXPECT_EQ(FrameReader::drawRect(QSizeF(100, 100), 50, 50, QRectF(0, 0, 50, 50)), QRectF(0, -50, 100, 100));
}

TEST_F(GifFrameReaderTest, SurfaceThatCannotBeMadeFailsWithItsSize)
{
    const Clip clip = load("plain.mp4", {});
    struct Case {
        int width;
        int height;
        QString text;
    };
    const QList<Case> cases{{0, 5, QString::fromUtf8("Couldn't make a 0 × 5 drawing surface.")},
                            {100000, 100000, QString::fromUtf8("Couldn't make a 100000 × 100000 drawing surface.")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const auto reader = FrameReader::open(clip, c.width, c.height, QRectF(0, 0, 160, 90));
        ASSERT_FALSE(reader.ok());
        ASSERT_TRUE(reader.failure().clipError().has_value());
        EXPECT_EQ(reader.failure().clipError()->which(), ClipError::Case::encoder);
        EXPECT_EQ(reader.failure().message(), c.text);
    }
}

TEST_F(GifFrameReaderTest, FramesShowTheCropAtTheOutputSize)
{
    GifTest::MovieRecipe recipe;
    const Clip clip = load("plain.mp4", recipe);
    // The top-left quarter, read at half its size: the red marker fills the corner.
    auto reader = FrameReader::open(clip, 40, 22, QRectF(0, 0, 80, 45));
    ASSERT_TRUE(reader.ok());
    QList<int> indices;
    const auto failure = reader.value()->read({0.0, 0.5, 1.0}, [&](int index, FrameReader::Frame frame) {
        indices.append(index);
        EXPECT_TRUE(frame.has_value());
        if (!frame)
            return std::optional<VideoFailure>();
        EXPECT_EQ(frame->size(), 40 * 22 * 4);
        EXPECT_TRUE(near(colourAt(*frame, 40, 1, 1), QColor(230, 20, 20)));
        const QImage source = GifTest::moviePicture(recipe, 0);
        EXPECT_TRUE(near(colourAt(*frame, 40, 39, 2), source.pixelColor(78, 4)));
        return std::optional<VideoFailure>();
    });
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(indices, (QList<int>{0, 1, 2}));
}

TEST_F(GifFrameReaderTest, TurnedMovieIsReadUpright)
{
    GifTest::MovieRecipe recipe;
    recipe.width = 96;
    recipe.height = 64;
    recipe.seconds = 0.4;
    recipe.transform = QTransform(0, 1, -1, 0, 64, 0); // a quarter turn clockwise
    const Clip clip = load("turned.mov", recipe);
    ASSERT_EQ(clip.orientedSize, QSizeF(64, 96));
    auto reader = FrameReader::open(clip, 64, 96, QRectF(0, 0, 64, 96));
    ASSERT_TRUE(reader.ok());
    int delivered = 0;
    reader.value()->read({0.1}, [&](int, FrameReader::Frame frame) {
        ++delivered;
        EXPECT_TRUE(frame && frame->size() == 64 * 96 * 4);
        if (frame) {
            // The stored top-left corner turns to the top-right.
            EXPECT_TRUE(near(colourAt(*frame, 64, 62, 2), QColor(230, 20, 20)));
            EXPECT_FALSE(near(colourAt(*frame, 64, 2, 2), QColor(230, 20, 20)));
        }
        return std::optional<VideoFailure>();
    });
    EXPECT_EQ(delivered, 1);
}

TEST_F(GifFrameReaderTest, CancellingStopsBeforeTheNextFrame)
{
    const Clip clip = load("plain.mp4", {});
    auto reader = FrameReader::open(clip, 80, 45, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(reader.ok());
    std::atomic_bool cancel = false;
    int delivered = 0;
    const auto failure = reader.value()->read(
        {0.0, 0.1, 0.2, 0.3, 0.4},
        [&](int, FrameReader::Frame) {
            if (++delivered == 2)
                cancel = true;
            return std::optional<VideoFailure>();
        },
        &cancel);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(delivered, 2);
}

TEST_F(GifFrameReaderTest, CallbackFailureEndsTheReading)
{
    const Clip clip = load("plain.mp4", {});
    auto reader = FrameReader::open(clip, 80, 45, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(reader.ok());
    int delivered = 0;
    const auto failure = reader.value()->read({0.0, 0.1, 0.2}, [&](int, FrameReader::Frame) {
        ++delivered;
        return std::optional<VideoFailure>(ClipError::noFrames());
    });
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->clipError(), ClipError::noFrames());
    EXPECT_EQ(delivered, 1);
}

TEST_F(GifFrameReaderTest, PipelineDeliversTheSameFramesInOrder)
{
    const Clip clip = load("plain.mp4", {});
    const QList<double> times{0.0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8};
    QList<QByteArray> direct;
    auto first = FrameReader::open(clip, 80, 45, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(first.ok());
    first.value()->read(times, [&](int, FrameReader::Frame frame) {
        direct.append(frame.value_or(QByteArray()));
        return std::optional<VideoFailure>();
    });
    QList<int> order;
    QList<QByteArray> piped;
    auto second = FrameReader::open(clip, 80, 45, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(second.ok());
    const auto failure = FramePipeline::read(
        *second.value(), times,
        [&](int index, FrameReader::Frame frame) {
            order.append(index);
            piped.append(frame.value_or(QByteArray()));
            return std::optional<VideoFailure>();
        },
        nullptr);
    EXPECT_FALSE(failure.has_value());
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(piped, direct);
}

TEST_F(GifFrameReaderTest, PipelineStopsAtTheCallersFailureAndAtCancellation)
{
    const Clip clip = load("plain.mp4", {});
    QList<double> times;
    for (int i = 0; i < 20; ++i)
        times.append(i * 0.1);
    auto reader = FrameReader::open(clip, 80, 45, QRectF(0, 0, 160, 90));
    ASSERT_TRUE(reader.ok());
    int delivered = 0;
    auto failure = FramePipeline::read(
        *reader.value(), times,
        [&](int index, FrameReader::Frame) {
            ++delivered;
            return index == 3 ? std::optional<VideoFailure>(ClipError::noFrames()) : std::nullopt;
        },
        nullptr);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->clipError(), ClipError::noFrames());
    EXPECT_EQ(delivered, 4);

    std::atomic_bool cancel = true;
    delivered = 0;
    failure = FramePipeline::read(
        *reader.value(), times,
        [&](int, FrameReader::Frame) {
            ++delivered;
            return std::optional<VideoFailure>();
        },
        &cancel);
    ASSERT_TRUE(failure.has_value());
    EXPECT_TRUE(failure->isCancelled());
    EXPECT_EQ(delivered, 0);
}

TEST(GifSampleFramesTest, SameKeyHitsAndAnyChangeMisses)
{
    SampleFrames& cache = SampleFrames::shared();
    SampleFrames::Key key;
    key.url = QUrl::fromLocalFile("/tmp/a movie.mov");
    key.times = {0.5, 0.6, 1.5};
    key.crop = QRectF(0, 0, 320, 180);
    key.width = 160;
    key.height = 90;
    const SampleFrames::Frames frames{QByteArray("one"), std::nullopt, QByteArray("three")};
    const int before = cache.stores();
    cache.store(key, frames);
    EXPECT_EQ(cache.stores(), before + 1);
    EXPECT_EQ(cache.frames(key), frames);

    QList<SampleFrames::Key> others(5, key);
    others[0].url = QUrl::fromLocalFile("/tmp/another.mov");
    others[1].times[2] = 1.6;
    others[2].crop = QRectF(0, 0, 320, 181);
    others[3].width = 161;
    others[4].height = 91;
    for (const SampleFrames::Key& other : others)
        EXPECT_EQ(cache.frames(other), std::nullopt);
    // Replaced, never cleared: the newest entry wins.
    cache.store(others[0], {});
    EXPECT_EQ(cache.frames(key), std::nullopt);
    EXPECT_EQ(cache.frames(others[0]), SampleFrames::Frames{});
}
