#include "VideoMovies.h"

#include "Platform/Media/MediaProbe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class VideoProbeTest : public VideoMovies::Suite<VideoProbeTest> {
protected:
    // Test movies are made on first use; other names are files of this suite's own.
    static QString path(const QString& name)
    {
        using VideoMovies::Recipe;
        if (name == QLatin1String("plain.mov")) {
            Recipe plain;
            plain.tone = true;
            return VideoMovies::once(QStringLiteral("probe plain.mov"), plain);
        }
        if (name == QLatin1String("turned.mov")) {
            Recipe turned;
            turned.width = 96;
            turned.height = 64;
            turned.transform = QTransform(0, 1, -1, 0, 64, 0);
            return VideoMovies::once(QStringLiteral("turned 96x64.mov"), turned);
        }
        if (name == QLatin1String("variable.mp4")) {
            Recipe variable;
            variable.variableRate = true;
            variable.seconds = 2.0;
            return VideoMovies::once(QStringLiteral("variable 2s.mp4"), variable);
        }
        if (name == QLatin1String("tone.wav"))
            return VideoMovies::once(QStringLiteral("tone 1.5s.wav"), [](const QString& p) { return VideoMovies::makeTone(p, 1.5); });
        return folder->filePath(name);
    }

};


TEST_F(VideoProbeTest, ReadsThePlainMoviesFacts)
{
    const auto facts = Platform::MediaProbe::read(path("plain.mov"));
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->hasVideo);
    EXPECT_TRUE(facts->videoDecodable);
    EXPECT_EQ(facts->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(facts->naturalSize, QSize(160, 120));
    EXPECT_EQ(facts->orientedSize(), QSize(160, 120));
    EXPECT_FALSE(facts->isTransformed());
    EXPECT_NEAR(facts->duration, 1.0, 0.05);
    EXPECT_NEAR(facts->nominalFrameRate, 30.0, 0.5);
    EXPECT_NEAR(facts->minFrameDuration, 1.0 / 30, 0.001);
    EXPECT_EQ(facts->videoFrames, 30);
    EXPECT_TRUE(facts->hasAudio);
    EXPECT_EQ(facts->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(facts->sampleRate, 44100);
    EXPECT_EQ(facts->channels, 2);
    EXPECT_NEAR(facts->audioDuration, 1.0, 0.1);
    EXPECT_FALSE(facts->protectedContent);
}

TEST_F(VideoProbeTest, ATurnedMovieShowsItsSidesSwapped)
{
    const auto facts = Platform::MediaProbe::read(path("turned.mov"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->naturalSize, QSize(96, 64));
    EXPECT_TRUE(facts->isTransformed());
    EXPECT_EQ(facts->orientedSize(), QSize(64, 96));
    EXPECT_DOUBLE_EQ(facts->transform.m11(), 0);
    EXPECT_DOUBLE_EQ(facts->transform.m12(), 1);
    EXPECT_DOUBLE_EQ(facts->transform.m21(), -1);
    EXPECT_DOUBLE_EQ(facts->transform.m22(), 0);
    EXPECT_FALSE(facts->hasAudio);
}

TEST_F(VideoProbeTest, AVariableRateMovieKeepsItsShortestFrame)
{
    const auto facts = Platform::MediaProbe::read(path("variable.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->minFrameDuration, 1.0 / 30, 0.002);
    // Frames alternate 1/30 s and 1/10 s: on average 15 a second.
    EXPECT_NEAR(facts->nominalFrameRate, 15.0, 1.0);
    EXPECT_NEAR(facts->duration, 2.0, 0.11);
}

TEST_F(VideoProbeTest, ASoundFileHasNoVideo)
{
    const auto facts = Platform::MediaProbe::read(path("tone.wav"));
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->hasVideo);
    EXPECT_TRUE(facts->hasAudio);
    EXPECT_EQ(facts->audioCodec, QStringLiteral("pcm_s16le"));
    EXPECT_NEAR(facts->duration, 1.5, 0.01);
}

TEST_F(VideoProbeTest, FilesThatAreNotMediaFailWithWords)
{
    QFile text(path("notes.mov"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("These are words, not a movie.\n");
    text.close();

    for (const QString& name : {QStringLiteral("notes.mov"), QStringLiteral("missing.mov")}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(Platform::MediaProbe::read(path(name), &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
