#include "VideoMovies.h"

#include "Platform/Files/PartialFile.h"
#include "Platform/Media/MediaProbe.h"
#include "Platform/Media/Mp4Writer.h"
#include "Platform/Media/VideoFrameReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport/ChildRun.h"
#include "TestSupport/HeapFill.h"
#include "TestSupport/OnProcessors.h"

#include <atomic>
#include <chrono>

namespace {

using Platform::Mp4Recipe;
using Platform::Mp4Writer;

class VideoMp4WriterTest : public VideoMovies::Suite<VideoMp4WriterTest> {
protected:
    // Test movies are made on first use; other names are files of this suite's own.
    static QString path(const QString& name)
    {
        using VideoMovies::Recipe;
        if (name == QLatin1String("tone.mov")) {
            Recipe plain;
            plain.tone = true;
            plain.seconds = 3;
            return VideoMovies::once(QStringLiteral("tone 3s.mov"), plain);
        }
        if (name == QLatin1String("turned.mov")) {
            Recipe turned;
            turned.width = 96;
            turned.height = 64;
            turned.transform = QTransform(0, 1, -1, 0, 64, 0);
            return VideoMovies::once(QStringLiteral("turned 96x64.mov"), turned);
        }
        if (name == QLatin1String("late.mov")) {
            Recipe late;
            late.seconds = 2;
            late.tone = true;
            late.toneStart = 1.5;
            return VideoMovies::once(QStringLiteral("late tone.mov"), late);
        }
        if (name == QLatin1String("variable.mov")) {
            Recipe variable;
            variable.variableRate = true;
            variable.seconds = 2;
            return VideoMovies::once(QStringLiteral("variable 2s.mov"), variable);
        }
        if (name == QLatin1String("tone.wav"))
            return VideoMovies::once(QStringLiteral("tone 0.5s.wav"), [](const QString& p) { return VideoMovies::makeTone(p, 0.5); });
        return folder->filePath(name);
    }

    static Mp4Recipe whole(int width, int height, double seconds)
    {
        Mp4Recipe recipe;
        recipe.start = 0;
        recipe.end = seconds;
        recipe.width = width;
        recipe.height = height;
        recipe.fps = 30;
        recipe.videoBitRate = 300'000;
        recipe.audioBitRate = 128'000;
        return recipe;
    }

    // Every pixel random, with sound: each picture costs all the rate the plan allows.
    static QString noisySource()
    {
        VideoMovies::Recipe busy;
        busy.width = 320;
        busy.height = 240;
        busy.noise = true;
        busy.tone = true;
        return VideoMovies::once(QStringLiteral("noise 320x240.mov"), busy);
    }

    // What a shown measure is made with: repeatable, the rate held to the plan.
    static Mp4Recipe repeatableRecipe(bool hevc)
    {
        Mp4Recipe recipe = whole(320, 240, 1);
        recipe.videoBitRate = 600'000;
        recipe.hevc = hevc;
        recipe.repeatable = true;
        return recipe;
    }

    static QByteArray bytesOf(const QString& file)
    {
        QFile opened(file);
        return opened.open(QIODevice::ReadOnly) ? opened.readAll() : QByteArray();
    }

    // Writes and reads back the facts of the MP4.
    static std::optional<Platform::MediaFacts> make(const QString& source, const Mp4Recipe& recipe, const QString& name)
    {
        const auto outcome = Mp4Writer::write(path(source), recipe, path(name));
        EXPECT_TRUE(outcome.ok()) << static_cast<int>(outcome.failure) << " " << outcome.detail.toStdString();
        return Platform::MediaProbe::read(path(name));
    }

};


TEST_F(VideoMp4WriterTest, WritesH264AndAacWithTheHeaderFirst)
{
    const auto facts = make(QStringLiteral("tone.mov"), whole(160, 120, 3), QStringLiteral("plain.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(facts->videoProfile, QStringLiteral("High"));
    EXPECT_EQ(facts->naturalSize, QSize(160, 120));
    EXPECT_FALSE(facts->isTransformed());
    EXPECT_NEAR(facts->duration, 3.0, 0.05);
    EXPECT_EQ(facts->videoFrames, 90);
    EXPECT_NEAR(facts->nominalFrameRate, 30, 0.01);
    EXPECT_EQ(facts->colorPrimaries, QStringLiteral("bt709"));
    EXPECT_EQ(facts->colorTransfer, QStringLiteral("bt709"));
    EXPECT_EQ(facts->colorMatrix, QStringLiteral("bt709"));
    ASSERT_TRUE(facts->hasAudio);
    EXPECT_EQ(facts->audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(facts->sampleRate, 44100);
    EXPECT_EQ(facts->channels, 2);
    EXPECT_NEAR(facts->audioDuration, 3.0, 0.1);

    QFile file(path(QStringLiteral("plain.mp4")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.indexOf("moov"), 0);
    EXPECT_LT(bytes.indexOf("moov"), bytes.indexOf("mdat"));
}

TEST_F(VideoMp4WriterTest, WritesNoFrameBeyondTheSourcesLast)
{
    // The source has 90 frames at 30 fps; its container may say it runs on a
    // little (sound that ends later, a rounded duration). The copy never shows
    // the last frame again to fill that up.
    const auto source = Platform::MediaProbe::read(path(QStringLiteral("tone.mov")));
    ASSERT_TRUE(source);
    ASSERT_EQ(source->videoFrames, 90);
    for (const double end : {source->duration, 3.02, 3.1}) {
        SCOPED_TRACE(end);
        const QString name = QStringLiteral("to %1.mp4").arg(end);
        const auto facts = make(QStringLiteral("tone.mov"), whole(160, 120, end), name);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->videoFrames, 90);
    }
}

TEST_F(VideoMp4WriterTest, TurnsTheMovieUprightWithoutARotationFlag)
{
    const auto facts = make(QStringLiteral("turned.mov"), whole(64, 96, 1), QStringLiteral("upright.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->naturalSize, QSize(64, 96));
    EXPECT_FALSE(facts->isTransformed());
    auto reader = Platform::VideoFrameReader::open(path(QStringLiteral("upright.mp4")));
    ASSERT_TRUE(reader);
    const auto picture = reader->frame(0.2);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(58, 5))));
    EXPECT_FALSE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(5, 5))));
    EXPECT_EQ(VideoMovies::frameShown(*picture), 6);
}

TEST_F(VideoMp4WriterTest, CropsTheUprightPicture)
{
    // The top-right quarter of the upright picture holds the marker in its top-right corner.
    Mp4Recipe recipe = whole(32, 48, 1);
    recipe.crop = QRectF(32, 0, 32, 48);
    const auto facts = make(QStringLiteral("turned.mov"), recipe, QStringLiteral("quarter.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->naturalSize, QSize(32, 48));
    auto reader = Platform::VideoFrameReader::open(path(QStringLiteral("quarter.mp4")));
    ASSERT_TRUE(reader);
    const auto picture = reader->frame(0);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(27, 4), 2)));
    EXPECT_FALSE(VideoMovies::isRed(VideoMovies::sample(*picture, QPoint(4, 40), 2)));
}

TEST_F(VideoMp4WriterTest, TrimsAndChangesSpeedWithTheSound)
{
    struct Case {
        double start, end, speed, length;
        int firstFrame;
    };
    const Case cases[] = {
        {0.5, 2.0, 1.0, 1.5, 15},
        {0.0, 3.0, 2.0, 1.5, 0},
        {1.0, 2.0, 0.5, 2.0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "-" << c.end << " at " << c.speed);
        Mp4Recipe recipe = whole(160, 120, c.end);
        recipe.start = c.start;
        recipe.speed = c.speed;
        const auto facts = make(QStringLiteral("tone.mov"), recipe, QStringLiteral("cut.mp4"));
        ASSERT_TRUE(facts);
        EXPECT_NEAR(facts->videoDuration, c.length, 0.04);
        ASSERT_TRUE(facts->hasAudio);
        EXPECT_NEAR(facts->audioDuration, c.length, 0.1);
        auto reader = Platform::VideoFrameReader::open(path(QStringLiteral("cut.mp4")));
        ASSERT_TRUE(reader);
        const auto first = reader->frame(0);
        ASSERT_TRUE(first);
        EXPECT_EQ(VideoMovies::frameShown(*first), c.firstFrame);
    }
}

TEST_F(VideoMp4WriterTest, LeavesTheSoundOutWhenThereIsNoneToTake)
{
    struct Case {
        const char* name;
        QString source;
        double end;
        qint64 audioBitRate;
    };
    const Case cases[] = {
        {"no sound asked for", QStringLiteral("tone.mov"), 1.0, 0},
        {"sound starts after the range", QStringLiteral("late.mov"), 1.0, 128'000},
        {"the source is silent", QStringLiteral("turned.mov"), 1.0, 128'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mp4Recipe recipe = whole(64, 48, c.end);
        recipe.audioBitRate = c.audioBitRate;
        const auto outcome = Mp4Writer::write(path(c.source), recipe, path(QStringLiteral("silent.mp4")));
        ASSERT_TRUE(outcome.ok()) << outcome.detail.toStdString();
        EXPECT_FALSE(outcome.hasSound);
        const auto facts = Platform::MediaProbe::read(path(QStringLiteral("silent.mp4")));
        ASSERT_TRUE(facts);
        EXPECT_FALSE(facts->hasAudio);
    }
}

TEST_F(VideoMp4WriterTest, SoundThatStartsLateStaysInPlace)
{
    const auto facts = make(QStringLiteral("late.mov"), whole(64, 48, 2), QStringLiteral("late.mp4"));
    ASSERT_TRUE(facts);
    ASSERT_TRUE(facts->hasAudio);
    EXPECT_NEAR(facts->audioStart + facts->audioDuration, 2.0, 0.1);
    EXPECT_NEAR(facts->audioDuration, 0.5, 0.1);
}

TEST_F(VideoMp4WriterTest, AVariableRateSourceKeepsItsLength)
{
    // The source's last picture starts at 1.9 s and lasts 1/30 s: its video
    // ends at 1.933 s, so 2 s asked for give 58 steady frames, none past it.
    const auto source = Platform::MediaProbe::read(path(QStringLiteral("variable.mov")));
    ASSERT_TRUE(source);
    ASSERT_NEAR(source->videoDuration, 1.9 + 1.0 / 30, 0.002);
    const auto facts = make(QStringLiteral("variable.mov"), whole(160, 120, 2), QStringLiteral("steady.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_NEAR(facts->duration, source->videoDuration, 0.02);
    EXPECT_EQ(facts->videoFrames, 58);
    auto reader = Platform::VideoFrameReader::open(path(QStringLiteral("steady.mp4")));
    ASSERT_TRUE(reader);
    // At 0.15 s the source shows its fourth picture (0, 1/30, 4/30, 5/30 ...): frame 2.
    const auto picture = reader->frame(0.15);
    ASSERT_TRUE(picture);
    EXPECT_EQ(VideoMovies::frameShown(*picture), 2);
}

TEST_F(VideoMp4WriterTest, WritesHevcTaggedForPlayers)
{
    Mp4Recipe recipe = whole(160, 120, 1);
    recipe.hevc = true;
    const auto facts = make(QStringLiteral("tone.mov"), recipe, QStringLiteral("hevc.mp4"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->videoCodec, QStringLiteral("hevc"));
    QFile file(path(QStringLiteral("hevc.mp4")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GE(file.readAll().indexOf("hvc1"), 0);
}

// A repeatable recipe (what a shown measure is made with) writes the same
// bytes on every machine and run after run, in H.264 and HEVC alike, the
// rate held to the plan.
TEST_F(VideoMp4WriterTest, ARepeatableRecipeIsTheSameBytesHoweverManyProcessorsWriteIt)
{
    const QString source = noisySource();
    for (const bool hevc : {false, true}) {
        SCOPED_TRACE(hevc ? "HEVC" : "H.264");
        const Mp4Recipe recipe = repeatableRecipe(hevc);
        const auto writtenOn = [&](int processors) {
            const QString out = path(QStringLiteral("processors %1.mp4").arg(processors));
            TestSupport::onProcessors(processors, [&] {
                const auto outcome = Mp4Writer::write(source, recipe, out);
                EXPECT_TRUE(outcome.ok()) << outcome.detail.toStdString();
            });
            return bytesOf(out);
        };
        const QByteArray one = writtenOn(1);
        ASSERT_FALSE(one.isEmpty());
        for (const int processors : {2, 3, 0, 0}) {
            SCOPED_TRACE(processors == 0 ? std::string("every processor") : std::to_string(processors) + " processors");
            const QByteArray more = writtenOn(processors);
            EXPECT_EQ(more.size(), one.size());
            EXPECT_TRUE(more == one) << "the export's bytes follow the processors it was written on";
        }
    }
}

// Nor do the bytes follow what the memory the encoders are given held before.
// Which freed blocks a write gets follows the timing of the threads that ran
// before it (the decoder's, an earlier export's), and x264's own AVX-512 code
// for the macroblock tree read memory it never wrote: under load the file
// changed from run to run. Here each write gets memory filled otherwise.
TEST_F(VideoMp4WriterTest, ARepeatableRecipeIsTheSameBytesWhateverTheMemoryItGetsHeld)
{
    // In a child of its own: the allocator's fill is the whole program's.
    const QString source = noisySource();
    const QString output = path(QStringLiteral("filled.mp4"));
    const auto outcome = TestSupport::runInChild(
        [&] {
            std::string said;
            for (const bool hevc : {false, true}) {
                const Mp4Recipe recipe = repeatableRecipe(hevc);
                QList<QByteArray> written;
                for (const int pattern : {0, 0x01, 0x55, 0xC8}) {
                    if (!TestSupport::fillHeap(pattern))
                        return std::string("no fill");
                    const bool ok = Mp4Writer::write(source, recipe, output).ok();
                    written.append(ok ? bytesOf(output) : QByteArray());
                }
                TestSupport::fillHeap(0);
                said += hevc ? "HEVC:" : "H.264:";
                if (!written.first().isEmpty() && written.count(written.first()) == written.size()) {
                    said += " the same bytes\n";
                    continue;
                }
                for (const QByteArray& bytes : written)
                    said += " " + std::to_string(bytes.size());
                said += " bytes\n";
            }
            return said;
        },
        {}, std::chrono::seconds(600));
    ASSERT_TRUE(outcome.exited) << "signal " << outcome.signal;
    if (outcome.answer == "no fill")
        GTEST_SKIP() << "this allocator fills no memory it hands out";
    EXPECT_EQ(outcome.answer, "H.264: the same bytes\nHEVC: the same bytes\n");
}

TEST_F(VideoMp4WriterTest, ReportsProgressInOrderAndCancelsWithoutAFile)
{
    QList<double> seen;
    const auto outcome = Mp4Writer::write(path(QStringLiteral("tone.mov")), whole(160, 120, 3),
                                          path(QStringLiteral("progress.mp4")), [&](double p) { seen.append(p); });
    ASSERT_TRUE(outcome.ok());
    ASSERT_EQ(seen.size(), 90);
    for (int i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i], seen[i - 1]);
    EXPECT_GE(seen.first(), 0.0);
    EXPECT_LE(seen.last(), 1.0);
    EXPECT_GT(seen.last(), 0.95);

    std::atomic_bool cancel = false;
    int calls = 0;
    const auto cancelled = Mp4Writer::write(path(QStringLiteral("tone.mov")), whole(160, 120, 3),
                                            path(QStringLiteral("cancelled.mp4")),
                                            [&](double) {
                                                if (++calls == 5)
                                                    cancel = true;
                                            },
                                            &cancel);
    EXPECT_EQ(cancelled.failure, Mp4Writer::Failure::cancelled);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("cancelled.mp4"))));
}

TEST_F(VideoMp4WriterTest, AnOrderlyQuitStopsTheWriteWithoutAFile)
{
    // In a child of its own: once a run starts quitting, it stays quitting.
    const QString source = path(QStringLiteral("tone.mov"));
    const QString output = path(QStringLiteral("quitting.mp4"));
    const auto outcome = TestSupport::runInChild([&] {
        int calls = 0;
        const auto written = Mp4Writer::write(source, whole(160, 120, 3), output, [&](double) {
            if (++calls == 5)
                Platform::PartialFile::removeOwn();
        });
        return std::string(written.failure == Mp4Writer::Failure::cancelled ? "cancelled" : "went on")
            + (calls == 5 ? " at 5" : " later");
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.answer, "cancelled at 5");
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(VideoMp4WriterTest, SaysWhereItStopped)
{
    struct Case {
        const char* name;
        QString source;
        Mp4Recipe recipe;
        Mp4Writer::Failure failure;
    };
    Mp4Recipe odd = whole(161, 120, 1);
    const Case cases[] = {
        {"missing source", QStringLiteral("absent.mov"), whole(160, 120, 1), Mp4Writer::Failure::cannotRead},
        {"sound only", QStringLiteral("tone.wav"), whole(160, 120, 1), Mp4Writer::Failure::noVideo},
        {"odd size", QStringLiteral("tone.mov"), odd, Mp4Writer::Failure::cannotEncode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = Mp4Writer::write(path(c.source), c.recipe, path(QStringLiteral("failed.mp4")));
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("failed.mp4"))));
    }
    // An output that cannot be made: its folder is a file.
    const auto blocked = Mp4Writer::write(path(QStringLiteral("tone.mov")), whole(160, 120, 1),
                                          path(QStringLiteral("tone.wav")) + QStringLiteral("/out.mp4"));
    EXPECT_EQ(blocked.failure, Mp4Writer::Failure::cannotStart);
}

} // namespace
