#include "VideoMovies.h"

#include "Platform/Media/VideoFrameReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>

namespace {

using Platform::VideoFrameReader;

class VideoFrameReaderTest : public VideoMovies::Suite<VideoFrameReaderTest> {
protected:
    // Test movies are made on first use; other names are files of this suite's own.
    static QString path(const QString& name)
    {
        using VideoMovies::Recipe;
        if (name == QLatin1String("plain.mp4"))
            return VideoMovies::once(QStringLiteral("plain 1s.mp4"), Recipe());
        if (name == QLatin1String("turned.mov")) {
            Recipe turned;
            turned.width = 96;
            turned.height = 64;
            turned.transform = QTransform(0, 1, -1, 0, 64, 0);  // a quarter turn clockwise
            return VideoMovies::once(QStringLiteral("turned 96x64.mov"), turned);
        }
        if (name == QLatin1String("variable.mov")) {
            Recipe variable;
            variable.variableRate = true;
            variable.seconds = 2.0;
            return VideoMovies::once(QStringLiteral("variable 2s.mov"), variable);
        }
        if (name == QLatin1String("tone.wav"))
            return VideoMovies::once(QStringLiteral("tone 0.5s.wav"), [](const QString& p) { return VideoMovies::makeTone(p, 0.5); });
        return folder->filePath(name);
    }

    static std::unique_ptr<VideoFrameReader> open(const QString& name)
    {
        QString error;
        auto reader = VideoFrameReader::open(path(name), &error);
        EXPECT_TRUE(reader) << error.toStdString();
        return reader;
    }

};


TEST_F(VideoFrameReaderTest, GivesThePictureOnScreenAtEachTime)
{
    auto reader = open(QStringLiteral("plain.mp4"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->orientedSize(), QSize(160, 120));
    struct Case {
        double time;
        int frame;
    };
    // Forward, then back again (a seek), then past the end (the last picture).
    const Case cases[] = {{0.0, 0}, {0.02, 0}, {0.034, 1}, {0.5, 15}, {0.99, 29}, {0.2, 6}, {-1.0, 0}, {5.0, 29}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const auto picture = reader->frame(c.time);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size(), QSize(160, 120));
        EXPECT_EQ(picture->format(), QImage::Format_RGBX8888);
        EXPECT_EQ(VideoMovies::frameShown(*picture), c.frame);
        EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(8, 8))));
    }
}

TEST_F(VideoFrameReaderTest, HonoursVariableFrameTimes)
{
    auto reader = open(QStringLiteral("variable.mov"));
    ASSERT_TRUE(reader);
    const QList<double> starts = VideoMovies::variableTimes(2.0);
    ASSERT_GT(starts.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const double within = i + 1 < starts.size() ? (starts[i] + starts[i + 1]) / 2 : starts[i];
        const auto picture = reader->frame(within);
        ASSERT_TRUE(picture);
        EXPECT_EQ(VideoMovies::frameShown(*picture), i);
    }
}

TEST_F(VideoFrameReaderTest, TurnsAPictureUpright)
{
    auto reader = open(QStringLiteral("turned.mov"));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->naturalSize(), QSize(96, 64));
    EXPECT_EQ(reader->orientedSize(), QSize(64, 96));
    const auto picture = reader->frame(0.1);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), QSize(64, 96));
    // A quarter turn clockwise takes the stored top-left corner to the top right.
    EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(58, 5))));
    EXPECT_FALSE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(5, 5))));
    EXPECT_EQ(VideoMovies::frameShown(*picture), 3);
}

TEST_F(VideoFrameReaderTest, ACropFillsTheAskedSize)
{
    auto reader = open(QStringLiteral("plain.mp4"));
    ASSERT_TRUE(reader);
    // The left half, at half its size: the marker stays in the top-left corner.
    const auto left = reader->frame(0.0, QRectF(0, 0, 80, 120), QSize(40, 60));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->size(), QSize(40, 60));
    EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(*left, QPoint(3, 3), 2)));
    // The right half: no marker there.
    const auto right = reader->frame(0.0, QRectF(80, 0, 80, 120), QSize(40, 60));
    ASSERT_TRUE(right);
    EXPECT_FALSE(VideoMovies::isRed(VideoMovies::sample(*right, QPoint(3, 3), 2)));
    // A crop reaching past the picture shows black there.
    const auto past = reader->frame(0.0, QRectF(120, 0, 80, 120), QSize(80, 120));
    ASSERT_TRUE(past);
    const QColor outside = VideoMovies::sample(*past, QPoint(70, 30));
    EXPECT_LT(outside.red() + outside.green() + outside.blue(), 10);
}

TEST_F(VideoFrameReaderTest, ReadsAListInOrderAndStopsWhenCancelled)
{
    auto reader = open(QStringLiteral("plain.mp4"));
    ASSERT_TRUE(reader);
    QList<int> seen;
    const QList<double> times = {0.0, 0.1, 0.2, 0.3, 0.4};
    const auto end = reader->read(times, QRectF(0, 0, 160, 120), QSize(80, 60),
                                  [&](int index, std::optional<QImage> picture) {
                                      EXPECT_EQ(index, seen.size());
                                      EXPECT_TRUE(picture);
                                      seen.append(picture ? VideoMovies::frameShown(*picture) : -1);
                                      return true;
                                  });
    EXPECT_EQ(end, VideoFrameReader::ReadEnd::finished);
    EXPECT_EQ(seen, QList<int>({0, 3, 6, 9, 12}));

    std::atomic_bool cancel = false;
    int delivered = 0;
    const auto cancelled = reader->read(times, QRectF(0, 0, 160, 120), QSize(80, 60),
                                        [&](int, std::optional<QImage>) {
                                            if (++delivered == 2)
                                                cancel = true;
                                            return true;
                                        },
                                        &cancel);
    EXPECT_EQ(cancelled, VideoFrameReader::ReadEnd::cancelled);
    EXPECT_EQ(delivered, 2);
}

TEST_F(VideoFrameReaderTest, RefusesFilesWithoutPictures)
{
    QString error;
    EXPECT_FALSE(VideoFrameReader::open(path(QStringLiteral("tone.wav")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(VideoFrameReader::open(path(QStringLiteral("nothing.mov")), &error));
}

} // namespace
