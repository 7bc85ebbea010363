/*
 * Holds the self-test's own tools to known answers, so that the checks built on them can be
 * believed. Hand-built GIF bytes go through decodeGIF, whose full RGBA frames and delays are
 * compared with hand-made pixels; timelineDifference is then fed short made-up sequences with a
 * known result. Drawn frames, tone samples and frame times are checked in memory first. The
 * fixture's tests then write real movies from a MovieSpec and read them back through inspect,
 * Clip::load or FrameReader. Those tests share one temporary folder, where a movie is made once
 * per file name and reused.
 */
#include "Loopra/SelfTest/FrameDifference.h"
#include "Loopra/SelfTest/GifReadBack.h"
#include "Loopra/SelfTest/MovieInspection.h"
#include "Loopra/SelfTest/MovieSpec.h"
#include "Loopra/SelfTest/MovieWriter.h"
#include "Loopra/SelfTest/TestPattern.h"
#include "Loopra/Gif/FrameReader.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/MP4Export.h"

#include "Platform/Media/MediaProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace Loopra;
using namespace Loopra::SelfTest;

namespace {

// GIF files spelled out byte by byte, so the reader is judged against the
// format and not against any writer of ours.
struct GifBytes {
    // The file so far. Each method appends to it, so the order of calls is the order of blocks:
    // looping before the first image, and control right before the image it applies to.
    QByteArray bytes;

    // Low byte first, so 300 becomes 0x2C 0x01. Bits above the sixteenth are dropped.
    static void le16(QByteArray& into, int value)
    {
        into.append(char(value & 0xff));
        into.append(char((value >> 8) & 0xff));
    }

    // A 4-colour global table: black, red, green, blue.
    GifBytes(int width, int height)
    {
        bytes = "GIF89a";
        le16(bytes, width);
        le16(bytes, height);
        // The top bit announces the table, and the low three bits hold 1, giving 2^(1+1) = 4
        // entries. The table below must have exactly that many.
        bytes.append(char(0xF1));  // global table of 4 colours
        bytes.append('\0');
        bytes.append('\0');
        const char table[] = {0, 0, 0, char(255), 0, 0, 0, char(255), 0, 0, 0, char(255)};
        bytes.append(table, sizeof table);
    }

    void looping(int repeats)
    {
        // The length counts 3 lead bytes, 11 of name and 2 more. The count that follows is of
        // repeats after the first play, with 0 for endless.
        bytes.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        le16(bytes, repeats);
        bytes.append('\0');
    }

    // Disposal: 0 unspecified, 1 keep, 2 clear to the background, 3 restore.
    void control(int delay, int transparent, int disposal = 0)
    {
        bytes.append("\x21\xF9\x04", 3);
        // Disposal sits from bit 2 up and bit 0 says that the transparent index counts: disposal 2
        // with a transparent colour gives 8 | 1 = 9. A negative index leaves the flag off, and the
        // 0 written in its place is then ignored.
        bytes.append(char(disposal << 2 | (transparent >= 0 ? 0x01 : 0x00)));
        // The delay is in hundredths of a second, so 10 reads back as 0.1.
        le16(bytes, delay);
        bytes.append(char(transparent >= 0 ? transparent : 0));
        bytes.append('\0');
    }

    // An image of indices at (left, top); the LZW stream clears its table
    // every two codes, so every code stays three bits wide.
    void image(int left, int top, int width, int height, const QList<int>& indices)
    {
        bytes.append(',');
        le16(bytes, left);
        le16(bytes, top);
        le16(bytes, width);
        le16(bytes, height);
        bytes.append('\0');
        // Two bits per index make 0 to 3 colours, 4 the clear code and 5 the end, and codes start
        // out three bits wide. Indices must therefore stay within 0 to 3.
        bytes.append(char(2));
        QList<int> codes;
        for (qsizetype i = 0; i < indices.size(); ++i) {
            // A decoder adds table entries as codes arrive and widens its codes once the table
            // fills. Clearing this often keeps it from getting there: {2, 3, 2, 2} becomes 4, 2,
            // 3, 4, 2, 2, 5.
            if (i % 2 == 0)
                codes.append(4);  // clear
            codes.append(indices[i]);
        }
        codes.append(5);  // end of information
        QByteArray data;
        quint32 buffer = 0;
        int bits = 0;
        for (int code : codes) {
            // Earlier codes take the lower bits: 4, 2, 3 give 4 + 16 + 192 = 212, so byte 0xD4
            // goes out and one bit waits for the next code.
            buffer |= quint32(code) << bits;
            bits += 3;
            while (bits >= 8) {
                data.append(char(buffer & 0xff));
                buffer >>= 8;
                bits -= 8;
            }
        }
        // Seven codes make 21 bits: two whole bytes and five bits that need a last, zero-padded
        // byte. Without it the end code would be lost.
        if (bits > 0)
            data.append(char(buffer & 0xff));
        // A block's length is a single byte, so longer data is split at 255. The zero length after
        // the loop ends the image.
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            bytes.append(char(block.size()));
            bytes.append(block);
        }
        bytes.append('\0');
    }

    // Returns a copy with the trailer byte added; the builder itself is left open for more blocks.
    QByteArray finished() const { return bytes + ';'; }
};

// Rows follow each other without padding, so pixel (x, y) starts at byte (y * width + x) * 4, as
// the offsets in the tests assume.
QByteArray solid(int width, int height, QList<int> rgba)
{
    QByteArray frame;
    for (int i = 0; i < width * height; ++i) {
        for (int c : rgba)
            frame.append(char(c));
    }
    return frame;
}

} // namespace

TEST(SelfTestGifReadBack, PartialFramesComposeOntoWhatWasShown)
{
    GifBytes gif(4, 4);
    gif.looping(0);
    gif.control(10, -1);
    gif.image(0, 0, 4, 4, QList<int>(16, 1));
    // The second frame stores a 2 × 2 green box; index 3 (transparent) elsewhere.
    gif.control(20, 3);
    gif.image(1, 1, 2, 2, {2, 3, 2, 2});
    const auto decoded = decodeGIF(gif.finished());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 4);
    EXPECT_EQ(decoded->height, 4);
    ASSERT_EQ(decoded->frames.size(), 2);
    EXPECT_EQ(decoded->frames[0], solid(4, 4, {255, 0, 0, 255}));
    QByteArray expected = solid(4, 4, {255, 0, 0, 255});
    // Pixel numbers are y * 4 + x, so the box covers 5, 6, 9 and 10, and 6 is left out. The
    // explicit length matters because the colour begins with a zero byte, which would otherwise
    // end the string at once.
    for (int at : {5, 9, 10})  // the box's stored pixels; (2, 1) was transparent and stays red
        expected.replace(at * 4, 4, QByteArray("\x00\xff\x00\xff", 4));
    EXPECT_EQ(decoded->frames[1], expected);
    EXPECT_EQ(decoded->delays, (QList<double>{0.1, 0.2}));
}

TEST(SelfTestGifReadBack, DisposalClearsOrRestoresTheFramesBox)
{
    // Red everywhere, then a green box disposed of in one of two ways, then a
    // frame that stores one transparent pixel: it shows what the disposal left.
    const QByteArray red = solid(4, 4, {255, 0, 0, 255});
    struct Case {
        int disposal;
        QByteArray box;  // the four pixels of the box's place in the third frame
    };
    const QList<Case> cases = {
        {2, QByteArray(4, '\0')},                  // cleared: transparent
        {3, QByteArray("\xff\x00\x00\xff", 4)},  // restored: red again
        {1, QByteArray("\x00\xff\x00\xff", 4)},  // kept: still green
    };
    for (const Case& c : cases) {
        GifBytes gif(4, 4);
        // Keeping the red frame gives the second frame's disposal something to restore or to leave
        // around the box.
        gif.control(10, -1, 1);
        gif.image(0, 0, 4, 4, QList<int>(16, 1));
        gif.control(10, -1, c.disposal);
        gif.image(1, 1, 2, 2, {2, 2, 2, 2});
        gif.control(10, 3, 1);
        gif.image(0, 0, 1, 1, {3});
        const auto decoded = decodeGIF(gif.finished());
        ASSERT_TRUE(decoded) << c.disposal;
        ASSERT_EQ(decoded->frames.size(), 3);
        // Byte 20 is where pixel (1, 1) starts, the box's top-left corner, which the third frame's
        // image does not reach.
        EXPECT_EQ(decoded->frames[2].mid((1 * 4 + 1) * 4, 4), c.box) << c.disposal;
        // Pixel (0, 0) lies outside the box but under the transparent pixel, so it must be red
        // whatever the disposal.
        EXPECT_EQ(decoded->frames[2].mid(0, 4), red.mid(0, 4)) << c.disposal;
    }
}

TEST(SelfTestGifReadBack, LoopCountsCountPlaysAndMissingDelaysReadZero)
{
    struct Case {
        std::optional<int> stored;
        std::optional<int> plays;
    };
    // A stored 2 means two repeats after the first play, so 3 plays; 0 stays 0 for endless, and a
    // file without the loop block has no count.
    for (const Case& c : QList<Case>{{0, 0}, {2, 3}, {std::nullopt, std::nullopt}}) {
        GifBytes gif(2, 2);
        if (c.stored)
            gif.looping(*c.stored);
        gif.image(0, 0, 2, 2, {0, 1, 2, 3});  // no control block: no delay
        const auto decoded = decodeGIF(gif.finished());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->loopCount, c.plays) << (c.stored ? *c.stored : -1);
        EXPECT_EQ(decoded->delays, QList<double>{0.0});
        // Bytes 4 to 7 are the second pixel, index 1, red. value(0) gives an empty array if there
        // is no frame, so the check fails instead of reading out of range.
        EXPECT_EQ(decoded->frames.value(0).mid(4, 4), QByteArray("\xff\x00\x00\xff", 4));
    }
    EXPECT_FALSE(decodeGIF(QByteArray("not a GIF at all")));
    EXPECT_FALSE(decodeGIF(QByteArray()));
}

TEST(SelfTestGifReadBack, TimelineMeetsTheFrameOnScreen)
{
    // Decoded 0.3, 0.2, 0.1 s over six planned frames of 0.1 s: planned frames
    // meet decoded frames 1, 1, 1, 2, 2, 3.
    GIFPlan plan;
    plan.times = {0, 0.1, 0.2, 0.3, 0.4, 0.5};
    // Planned delays are in hundredths of a second, while the decoded ones below are in seconds.
    plan.delays = QList<int>(6, 10);
    const QList<QByteArray> decoded = {solid(2, 1, {10, 10, 10, 255}), solid(2, 1, {20, 20, 20, 255}),
                                       solid(2, 1, {30, 30, 30, 255})};
    const QList<double> delays = {0.3, 0.2, 0.1};
    QList<QByteArray> source;
    for (int shown : {0, 0, 0, 1, 1, 2})
        source.append(decoded[shown]);
    EXPECT_EQ(timelineDifference(decoded, delays, plan, source), 0.0);
    // Each planned frame one grey step off its decoded frame: a mean of 10.
    QList<QByteArray> shifted;
    for (int shown : {1, 1, 1, 2, 2, 1})
        shifted.append(decoded[shown]);
    // Every colour channel is off by 10 and alpha is equal, so a mean that counted alpha would
    // come to 7.5.
    EXPECT_EQ(timelineDifference(decoded, delays, plan, shifted), 10.0);
    // With no planned frames there is nothing to average. NaN keeps that apart from 0.0, a perfect
    // match.
    EXPECT_TRUE(std::isnan(timelineDifference(decoded, delays, GIFPlan{}, source)));
}

TEST(SelfTestGifReadBack, ThePlainWriterLoopsForeverWithTheGivenDelay)
{
    QList<QByteArray> frames;
    for (int i = 0; i < 3; ++i)
        frames.append(solid(8, 6, {40 * i, 200 - 50 * i, 90, 255}));
    const auto written = imageIOGIF(frames, 8, 6, 0.07);
    ASSERT_TRUE(written);
    const auto decoded = decodeGIF(*written);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->loopCount, std::optional<int>(0));
    EXPECT_EQ(decoded->delays, (QList<double>{0.07, 0.07, 0.07}));
    ASSERT_EQ(decoded->frames.size(), 3);
    // giflib's quantiser works on 5-bit channels: close, not exact.
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(meanDifference({decoded->frames[i]}, {frames[i]}), 8.0) << i;
    // An 8 × 6 frame needs 192 bytes, so ten must be refused.
    EXPECT_FALSE(imageIOGIF({QByteArray(10, '\0')}, 8, 6, 0.07));
}

TEST(SelfTestMovies, TheStillStretchAndTheSoundFollowTheClipsDescription)
{
    const MovieSpec clip = MovieSpec::clip();
    const QList<double> times = clip.frameTimes();
    ASSERT_EQ(times.size(), 90);
    EXPECT_DOUBLE_EQ(times[45], 1.5);
    EXPECT_EQ(clip.soundFrames(), 3 * 44100);
    auto drawn = [&](int frame) {
        QImage picture(clip.width, clip.height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::black);
        // The frame number and the picture's time go in separately: the movement follows the time,
        // which stands still for part of the clip.
        drawPattern(picture, frame, clip, clip.pictureTime(times[frame]));
        return picture;
    };
    const QImage held = drawn(30);
    // Frames 30 to 59 cover 1.0 s up to 2.0 s. The neighbours 29 and 60 must differ, which pins
    // both ends of the still stretch.
    for (int frame = 31; frame < 60; ++frame)
        EXPECT_EQ(drawn(frame), held) << frame;
    EXPECT_NE(drawn(29), held);
    EXPECT_NE(drawn(60), held);
    // The markers: red at the top-left, green at the bottom-right, both opaque.
    EXPECT_EQ(held.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(held.pixel(630, 350), qRgb(0, 204, 0));

    // Four sound frames give eight samples, since each value is stored once for each of the two
    // channels.
    const std::vector<std::int16_t> tone = toneBuffer(0, 4);
    EXPECT_EQ(tone, (std::vector<std::int16_t>{0, 0, 375, 375, 750, 750, 1121, 1121}));
}

TEST(SelfTestMovies, SpeckleAndGrainFollowTheFrameNumber)
{
    MovieSpec spec = MovieSpec::speckled();
    spec.width = 64;
    spec.height = 36;
    auto drawn = [&](int frame) {
        QImage picture(spec.width, spec.height, QImage::Format_ARGB32_Premultiplied);
        // The time is the same for each drawing, so a difference can come from the frame number
        // alone.
        drawPattern(picture, frame, spec, 0.5);
        return picture;
    };
    EXPECT_EQ(drawn(3), drawn(3));
    EXPECT_NE(drawn(3), drawn(4));
    // Blocks of 4 × 4 share one colour.
    const QImage picture = drawn(7);
    // These are opposite corners of the block spanning columns 4 to 7 and rows 8 to 11.
    EXPECT_EQ(picture.pixel(4, 8), picture.pixel(7, 11));
    // Speckle is switched off so that grain alone has to make the frames differ.
    spec.speckle = 0;
    spec.grain = 60;
    EXPECT_NE(drawn(1), drawn(2));
}

TEST(SelfTestMovies, UnevenTimesCycleThroughTheirGaps)
{
    const QList<double> times = MovieSpec::unevenRate().frameTimes();
    ASSERT_GT(times.size(), 6);
    // In sixtieths of a second the gaps are 3, 2, 5, 1, 4, 1. Six gaps in 16/60 s make 22.5 frames
    // a second, the rate checked at the end.
    const QList<double> first = {0, 0.05, 0.08333, 0.16667, 0.18333, 0.25, 0.26667};
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_NEAR(times[i], first[i], 0.0001) << i;
    EXPECT_LT(times.last(), 2.0);
    EXPECT_NEAR(double(times.size()) / 2.0, 22.5, 0.5);
}

TEST(SelfTestMovies, StillFramesScaleDownToTheAskedWidth)
{
    const auto thumbnail = stillFrame(MovieSpec::sample(), 240, false, 0.4);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(240, 135));
    // With the flag set, the asked width of 240 is not applied and the picture keeps its full
    // size.
    const auto poster = stillFrame(MovieSpec::sample(), 240, true, 5.2);
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->size(), QSize(1280, 720));
}

// The folder lives for the whole suite, because encoding a movie is slow and several tests read
// the same one. Each test still works when run alone, as written makes whatever it needs.
class SelfTestMovieFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder = new QTemporaryDir(); }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder and the movies in it.
        delete folder;
        folder = nullptr;
    }
    // A name must stay tied to one spec: asking for a used name with another spec returns the
    // earlier movie. A failed write is reported here, but the URL is still returned, so callers
    // assert on what they load.
    static QUrl written(const MovieSpec& spec, const QString& name)
    {
        const QString path = folder->filePath(name);
        if (!QFile::exists(path)) {
            const auto failure = makeMovie(spec, path);
            EXPECT_FALSE(failure) << (failure ? failure->message().toStdString() : "");
        }
        return QUrl::fromLocalFile(path);
    }
    static inline QTemporaryDir* folder = nullptr;
};

TEST_F(SelfTestMovieFiles, TheClipHasNinetyFramesAndThreeSecondsOfSound)
{
    const auto movie = inspect(written(MovieSpec::clip(), "clip.mov"));
    ASSERT_TRUE(movie) << movie.failure().message().toStdString();
    EXPECT_EQ(movie->frames, 90);
    EXPECT_EQ(movie->codec, "avc1");
    EXPECT_EQ(movie->size, QSizeF(640, 360));
    EXPECT_TRUE(movie->transform.isIdentity());
    EXPECT_TRUE(movie->hasAudio);
    EXPECT_TRUE(movie->playable);
    EXPECT_NEAR(movie->duration, 3.0, 0.08);
    EXPECT_EQ(movie->bytes, QFileInfo(folder->filePath("clip.mov")).size());
    // Three seconds of sound: 3 × 44,100 sound frames.
    const auto facts = Platform::MediaProbe::read(folder->filePath("clip.mov"));
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->sampleRate, 44100);
    EXPECT_EQ(facts->channels, 2);
    EXPECT_NEAR(facts->audioDuration, 3.0, 0.03);
}

TEST_F(SelfTestMovieFiles, AMovieThatCannotBeWrittenSaysSo)
{
    // The parent folder does not exist, so writing fails at the start, before any frame is
    // encoded.
    const auto failure = makeMovie(MovieSpec::portrait(), folder->filePath("no-such-folder/portrait.mov"));
    ASSERT_TRUE(failure);
    ASSERT_TRUE(failure->clipError());
    EXPECT_EQ(failure->clipError()->which(), ClipError::Case::encoder);
    EXPECT_TRUE(failure->message().startsWith("test video: could not start")) << failure->message().toStdString();
}

TEST_F(SelfTestMovieFiles, ThePortraitIsStoredLyingAndLoadsUpright)
{
    const QUrl url = written(MovieSpec::portrait(), "portrait.mov");
    const auto movie = inspect(url);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->size, QSizeF(480, 270));
    EXPECT_FALSE(movie->transform.isIdentity());
    EXPECT_FALSE(movie->hasAudio);

    const auto clip = Clip::load(url);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->orientedSize, QSizeF(270, 480));
    auto reader = FrameReader::open(*clip, 270, 480, QRectF(0, 0, 270, 480));
    ASSERT_TRUE(reader);
    QByteArray frame;
    (*reader)->read({0.0}, [&](int, FrameReader::Frame delivered) -> std::optional<VideoFailure> {
        // A failed read leaves the array empty, which the size check below catches before any
        // pixel is looked at.
        frame = delivered.value_or(QByteArray());
        return std::nullopt;
    });
    ASSERT_EQ(frame.size(), 270 * 480 * 4);
    auto isRed = [&](int x, int y) {
        // Unsigned bytes are needed, as a plain char may turn 255 into -1. The loose limits allow
        // for colour shifts from lossy encoding.
        const auto* pixel = reinterpret_cast<const uchar*>(frame.constData()) + (y * 270 + x) * 4;
        return pixel[0] >= 171 && pixel[1] <= 89 && pixel[2] <= 89;
    };
    // A quarter turn clockwise takes the top-left marker to the top right. Red at the top left
    // would mean no turn, and at the bottom left a turn the wrong way.
    EXPECT_TRUE(isRed(260, 10));
    EXPECT_FALSE(isRed(10, 10));
    EXPECT_FALSE(isRed(10, 470));
}

TEST_F(SelfTestMovieFiles, TheUnevenMovieKeepsItsShortestGap)
{
    const auto clip = Clip::load(written(MovieSpec::unevenRate(), "uneven.mov"));
    ASSERT_TRUE(clip);
    // The shortest gap is 1/60 s, about 0.0167. The average of about 0.044, or the next gap of
    // 2/60, would fall outside the tolerance.
    EXPECT_NEAR(clip->frameDuration, 1.0 / 60, 0.003);
    EXPECT_NEAR(clip->duration, 2.0, 0.08);
    EXPECT_TRUE(clip->hasAudio);
}

TEST_F(SelfTestMovieFiles, InspectingSomethingThatIsNotAMovieFails)
{
    const QString path = folder->filePath("notes.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Nothing to see here.\n");
    // Closing flushes the text to disk, so inspect meets a real file with the wrong content and
    // not an empty one.
    file.close();
    EXPECT_FALSE(inspect(QUrl::fromLocalFile(path)));
    EXPECT_FALSE(inspect(QUrl::fromLocalFile(folder->filePath("missing.mov"))));
}

TEST_F(SelfTestMovieFiles, InspectionSeesTheCodecTheTurnAndTheSoundOfExports)
{
    const auto clip = Clip::load(written(MovieSpec::clip(), "clip.mov"));
    ASSERT_TRUE(clip);
    MP4Settings hevc;
    hevc.codec = MP4Settings::Codec::hevc;
    hevc.quality = MP4Settings::Quality::small;
    hevc.removeAudio = true;
    const QUrl quiet = QUrl::fromLocalFile(folder->filePath("quiet.mp4"));
    // The source clip has sound, so a silent result shows that removeAudio took effect.
    ASSERT_TRUE(MP4Export::exportFile(*clip, Selection{0, 0.5, QRectF(0, 0, 1, 1)}, hevc, quiet, {}));
    const auto quietMovie = inspect(quiet);
    ASSERT_TRUE(quietMovie);
    EXPECT_EQ(quietMovie->codec, "hvc1");
    EXPECT_FALSE(quietMovie->hasAudio);
    EXPECT_TRUE(quietMovie->playable);

    const auto portrait = Clip::load(written(MovieSpec::portrait(), "portrait.mov"));
    ASSERT_TRUE(portrait);
    const QUrl upright = QUrl::fromLocalFile(folder->filePath("upright.mp4"));
    ASSERT_TRUE(MP4Export::exportFile(*portrait, Selection{0, 0.5, QRectF(0, 0, 1, 1)}, MP4Settings(), upright, {}));
    const auto uprightMovie = inspect(upright);
    ASSERT_TRUE(uprightMovie);
    EXPECT_EQ(uprightMovie->codec, "avc1");
    // The export turns the pixels themselves: the source is 480 × 270 with a transform, the result
    // 270 × 480 with none.
    EXPECT_TRUE(uprightMovie->transform.isIdentity());
    EXPECT_EQ(uprightMovie->size, QSizeF(270, 480));
}
