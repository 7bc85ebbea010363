#include "GifTestSupport.h"

#include "Loopra/Gif/GIFEncoder.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace Loopra;
using GifTest::Layout;

namespace {

class GifEncoderTest : public ::testing::Test {
protected:
    static Palette greys(std::initializer_list<int> levels)
    {
        Palette palette;
        for (int v : levels)
            palette.rgb.append(QByteArray(3, static_cast<char>(v)));
        return palette;
    }

    static Palette greyRamp(int count)
    {
        Palette palette;
        for (int k = 0; k < count; ++k)
            palette.rgb.append(QByteArray(3, static_cast<char>(k * 255 / std::max(count - 1, 1))));
        return palette;
    }

    static QByteArray grey(int pixels, int level)
    {
        QByteArray frame;
        for (int i = 0; i < pixels; ++i)
            frame.append(QByteArray(3, static_cast<char>(level)) + '\0');
        return frame;
    }

    static void setGrey(QByteArray& frame, int pixel, int level)
    {
        frame[4 * pixel] = frame[4 * pixel + 1] = frame[4 * pixel + 2] = static_cast<char>(level);
    }

    static QByteArray finished(GIFEncoder& encoder)
    {
        encoder.finish();
        return encoder.data();
    }

    static QByteArray bytes(std::initializer_list<int> values)
    {
        QByteArray result;
        for (int v : values)
            result.append(static_cast<char>(v));
        return result;
    }
};

} // namespace

TEST_F(GifEncoderTest, CodesTheSmallestInputsAsDocumented)
{
    EXPECT_EQ(GIFEncoder::lzw(bytes({0}), 2), bytes({0x02, 0x02, 0x44, 0x01, 0x00}));
    EXPECT_EQ(GIFEncoder::lzw(QByteArray(), 2), bytes({0x02, 0x01, 0x2C, 0x00}));
}

TEST_F(GifEncoderTest, CodedBlocksUseFullSubBlocksAndATerminator)
{
    QByteArray indices;
    QRandomGenerator random(3);
    for (int i = 0; i < 20000; ++i)
        indices.append(static_cast<char>(random.bounded(200)));
    const QByteArray block = GIFEncoder::lzw(indices, 8);
    ASSERT_EQ(uchar(block[0]), 8);
    qsizetype at = 1;
    QList<int> lengths;
    while (at < block.size() && block[at] != 0) {
        lengths.append(uchar(block[at]));
        at += 1 + uchar(block[at]);
    }
    EXPECT_EQ(at, block.size() - 1);
    ASSERT_GT(lengths.size(), 2);
    for (int i = 0; i + 1 < lengths.size(); ++i)
        EXPECT_EQ(lengths[i], 255);
    EXPECT_GE(lengths.last(), 1);
}

TEST_F(GifEncoderTest, HeadFollowsThePaletteSize)
{
    struct Case {
        int colours;
        int transparent;
        int codeBits;
        int packed;
        int tableBytes;
    };
    const QList<Case> cases{{1, 1, 1, 0xF0, 6}, {2, 2, 2, 0xF1, 12}, {96, 96, 7, 0xF6, 384}, {255, 255, 8, 0xF7, 768}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours);
        const Palette palette = greyRamp(c.colours);
        GIFEncoder encoder(300, 2, palette, 6, false, false);
        EXPECT_EQ(encoder.transparent(), c.transparent);
        EXPECT_EQ(encoder.codeBits(), c.codeBits);
        encoder.start(1);
        const QByteArray head = encoder.data();
        ASSERT_EQ(head.size(), 13 + c.tableBytes);
        EXPECT_EQ(head.left(13), QByteArray("GIF89a") + bytes({0x2C, 0x01, 0x02, 0x00, c.packed, 0, 0}));
        EXPECT_EQ(head.mid(13, palette.rgb.size()), palette.rgb);
        EXPECT_EQ(head.mid(13 + palette.rgb.size()), QByteArray(c.tableBytes - palette.rgb.size(), '\0'));
    }
}

TEST_F(GifEncoderTest, LoopingExtensionFollowsThePlays)
{
    struct Case {
        int plays;
        std::optional<int> loopCount;
    };
    const QList<Case> cases{{1, std::nullopt}, {0, 0}, {-4, 0}, {2, 1}, {10, 9}, {65536, 65535}, {70000, 65535}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        GIFEncoder encoder(1, 1, greys({0}), 6, false, false);
        encoder.start(c.plays);
        const QByteArray after = encoder.data().mid(13 + 6);
        if (!c.loopCount) {
            EXPECT_TRUE(after.isEmpty());
            continue;
        }
        EXPECT_EQ(after, bytes({0x21, 0xFF, 0x0B}) + QByteArray("NETSCAPE2.0") +
                             bytes({0x03, 0x01, *c.loopCount & 0xFF, *c.loopCount >> 8, 0x00}));
    }
}

TEST_F(GifEncoderTest, OneFrameFileIsLaidOutByteForByte)
{
    GIFEncoder encoder(1, 1, greys({0}), 6, false, false);
    encoder.start(1);
    encoder.add(grey(1, 0), 10);
    const QByteArray gif = finished(encoder);
    const QByteArray expected = QByteArray("GIF89a") + bytes({1, 0, 1, 0, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                                bytes({0x21, 0xF9, 0x04, 0x04, 10, 0, 0, 0}) +
                                bytes({0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0}) + bytes({0x02, 0x02, 0x44, 0x01, 0x00}) +
                                bytes({0x3B});
    EXPECT_EQ(gif, expected);
    EXPECT_EQ(encoder.storedFrames(), 1);
    EXPECT_EQ(encoder.receivedFrames(), 1);
}

TEST_F(GifEncoderTest, ProjectedSizeCountsThePendingFrameAndTheTrailer)
{
    GIFEncoder encoder(8, 8, greyRamp(16), 6, true, false);
    encoder.start(0);
    EXPECT_EQ(encoder.projectedSize(), encoder.data().size() + 1);
    QByteArray frame = grey(64, 30);
    encoder.add(frame, 10);
    ASSERT_TRUE(encoder.pending().has_value());
    const qint64 projected = encoder.projectedSize();
    EXPECT_EQ(projected, encoder.data().size() + encoder.pending()->block.size() + 18 + 1);
    setGrey(frame, 10, 250);
    encoder.add(frame, 10);
    const qint64 second = encoder.projectedSize();
    EXPECT_GT(second, projected);
    EXPECT_EQ(finished(encoder).size(), second);
}

TEST_F(GifEncoderTest, RepeatedFramesMergeIntoTheFrameBefore)
{
    const int pixels = 16 * 8;
    const QByteArray a = grey(pixels, 20);
    const QByteArray b = grey(pixels, 130);
    const QByteArray c = grey(pixels, 240);
    GIFEncoder encoder(16, 8, greyRamp(32), 6, false, false);
    encoder.start(0);
    for (const QByteArray* frame : {&a, &a, &a, &b, &b, &c})
        encoder.add(*frame, 10);
    const Layout layout = GifTest::parse(finished(encoder));
    ASSERT_TRUE(layout.valid) << layout.problem.toStdString();
    ASSERT_EQ(layout.records.size(), 3);
    EXPECT_EQ(layout.records[0].delay, 30);
    EXPECT_EQ(layout.records[1].delay, 20);
    EXPECT_EQ(layout.records[2].delay, 10);
    EXPECT_EQ(encoder.storedFrames(), 3);
    EXPECT_EQ(encoder.receivedFrames(), 6);
    EXPECT_EQ(encoder.writtenDelay(), 60);
}

TEST_F(GifEncoderTest, FirstFrameIsWholeWithoutTransparency)
{
    GIFEncoder encoder(5, 4, greyRamp(8), 6, true, false);
    encoder.start(0);
    QByteArray frame = grey(20, 0);
    encoder.add(frame, 7);
    setGrey(frame, 0, 255); // one corner pixel changes
    encoder.add(frame, 7);
    const Layout layout = GifTest::parse(finished(encoder));
    ASSERT_EQ(layout.records.size(), 2);
    const GifTest::Record& first = layout.records[0];
    EXPECT_EQ(first.disposalAndFlags, 0x04);
    EXPECT_EQ(first.transparentIndex, 0);
    EXPECT_EQ(QRect(first.x, first.y, first.width, first.height), QRect(0, 0, 5, 4));
    EXPECT_EQ(first.descriptorFlags, 0);
    const GifTest::Record& second = layout.records[1];
    EXPECT_EQ(QRect(second.x, second.y, second.width, second.height), QRect(0, 0, 1, 1));
}

TEST_F(GifEncoderTest, ChangedFramesAreStoredOverTheirChangedBox)
{
    const int width = 40;
    const int height = 30;
    GIFEncoder encoder(width, height, greyRamp(64), 6, false, false);
    encoder.start(0);
    QByteArray frame = grey(width * height, 60);
    encoder.add(frame, 10);
    for (int y = 7; y <= 12; ++y)
        for (int x = 21; x <= 33; ++x)
            setGrey(frame, y * width + x, 200);
    setGrey(frame, 9 * width + 4, 10);
    encoder.add(frame, 10);
    const Layout layout = GifTest::parse(finished(encoder));
    ASSERT_EQ(layout.records.size(), 2);
    const GifTest::Record& box = layout.records[1];
    EXPECT_EQ(QRect(box.x, box.y, box.width, box.height), QRect(QPoint(4, 7), QPoint(33, 12)));
}

TEST_F(GifEncoderTest, ScatteredChangesOverNoiseAreStoredWithHoles)
{
    const int side = 48;
    const Palette palette = greyRamp(128);
    QByteArray frame;
    QRandomGenerator random(11);
    for (int i = 0; i < side * side; ++i)
        frame.append(QByteArray(3, char(palette.red(random.bounded(128)))) + '\0');
    GIFEncoder encoder(side, side, palette, 2, false, false);
    encoder.start(0);
    encoder.add(frame, 10);
    setGrey(frame, 0, 255);
    setGrey(frame, side * side - 1, 0);
    encoder.add(frame, 10);
    const Layout layout = GifTest::parse(finished(encoder));
    ASSERT_EQ(layout.records.size(), 2);
    const GifTest::Record& second = layout.records[1];
    EXPECT_EQ(second.disposalAndFlags, 0x05);
    EXPECT_EQ(second.transparentIndex, 128);
    EXPECT_EQ(QRect(second.x, second.y, second.width, second.height), QRect(0, 0, side, side));
    EXPECT_LT(second.block.size(), layout.records[0].block.size() / 4);
}

TEST_F(GifEncoderTest, UniformAreaOverNoiseIsStoredComplete)
{
    // The changed box becomes one colour; pixels that had it already would
    // leave noisy holes, so the complete picture codes smaller.
    const int side = 48;
    const Palette palette = greyRamp(16);
    QByteArray frame;
    QRandomGenerator random(12);
    for (int i = 0; i < side * side; ++i)
        frame.append(QByteArray(3, char(palette.red(random.bounded(16)))) + '\0');
    GIFEncoder encoder(side, side, palette, 2, false, false);
    encoder.start(0);
    encoder.add(frame, 10);
    for (int y = 8; y < 40; ++y)
        for (int x = 8; x < 40; ++x)
            setGrey(frame, y * side + x, palette.red(5));
    encoder.add(frame, 10);
    const Layout layout = GifTest::parse(finished(encoder));
    ASSERT_EQ(layout.records.size(), 2);
    EXPECT_EQ(layout.records[1].disposalAndFlags, 0x04);
    EXPECT_EQ(layout.records[1].transparentIndex, 0);
}

TEST_F(GifEncoderTest, ToleranceZeroMergesOnlyIdenticalFrames)
{
    const Palette palette = greys({100, 101});
    GIFEncoder encoder(4, 4, palette, 0, false, false);
    encoder.start(0);
    encoder.add(grey(16, 100), 10);
    encoder.add(grey(16, 100), 10);
    encoder.add(grey(16, 101), 10);
    encoder.finish();
    EXPECT_EQ(encoder.storedFrames(), 2);
}

TEST_F(GifEncoderTest, SlowDriftIsMergedUntilItLeavesTheLastComparedFrame)
{
    // Tolerance 12: frames within 6 levels of the last unmerged frame merge.
    // 100 → 104 merge; 108 is new but too close to what is shown; 112 merges
    // into 108; 116 is 8 from 108 and 16 from what is shown: stored.
    Palette palette;
    for (int v = 0; v < 256; v += 4)
        palette.rgb.append(QByteArray(3, char(v)));
    GIFEncoder encoder(6, 6, palette, 12, false, false);
    encoder.start(0);
    for (int level : {100, 104, 108, 112})
        encoder.add(grey(36, level), 10);
    encoder.flushPending();
    EXPECT_EQ(encoder.storedFrames(), 1);
    encoder.add(grey(36, 116), 10);
    encoder.finish();
    EXPECT_EQ(encoder.storedFrames(), 2);
    const Layout layout = GifTest::parse(encoder.data());
    ASSERT_EQ(layout.records.size(), 2);
    EXPECT_EQ(layout.records[0].delay, 40);
    EXPECT_EQ(layout.records[1].delay, 10);
}

TEST_F(GifEncoderTest, ChangeShareOfExactlyAFifthIsNoRedraw)
{
    for (int changed : {20, 21}) {
        SCOPED_TRACE(changed);
        GIFEncoder encoder(10, 10, greys({0, 255}), 6, false, false);
        encoder.start(0);
        EXPECT_EQ(encoder.lastChangedShare(), 1.0);
        EXPECT_FALSE(encoder.lastWasRedraw());
        QByteArray frame = grey(100, 0);
        encoder.add(frame, 10);
        for (int p = 0; p < changed; ++p)
            setGrey(frame, p * 4 % 100 + p / 25, 255);
        encoder.add(frame, 10);
        EXPECT_DOUBLE_EQ(encoder.lastChangedShare(), changed / 100.0);
        EXPECT_EQ(encoder.lastWasRedraw(), changed > 20);
        encoder.finish();
        EXPECT_EQ(encoder.storedFrames(), 2);
    }
}

TEST_F(GifEncoderTest, ChangeThatKeepsEveryIndexIsMergedButRemembered)
{
    // 100 and 110 both map to black. The second frame changes pixels 0...49,
    // the third sets pixels 10...49 back to 100: measured against what the
    // second frame left behind, 40 pixels changed (not the 10 that differ
    // from the first frame).
    GIFEncoder encoder(10, 10, greys({0, 255}), 2, false, false);
    encoder.start(0);
    encoder.add(grey(100, 100), 10);
    QByteArray second = grey(100, 100);
    for (int p = 0; p < 50; ++p)
        setGrey(second, p, 110);
    encoder.add(second, 10);
    EXPECT_DOUBLE_EQ(encoder.lastChangedShare(), 0.5);
    QByteArray third = grey(100, 100);
    for (int p = 0; p < 10; ++p)
        setGrey(third, p, 110);
    encoder.add(third, 10);
    EXPECT_DOUBLE_EQ(encoder.lastChangedShare(), 0.4);
    encoder.finish();
    EXPECT_EQ(encoder.storedFrames(), 1);
    const Layout layout = GifTest::parse(encoder.data());
    ASSERT_EQ(layout.records.size(), 1);
    EXPECT_EQ(layout.records[0].delay, 30);
}

TEST_F(GifEncoderTest, MissingFramesLengthenTheFrameBefore)
{
    GIFEncoder encoder(4, 4, greys({0, 255}), 6, false, false);
    encoder.start(0);
    encoder.add(std::nullopt, 50); // before anything is stored: lost
    encoder.add(grey(16, 0), 10);
    encoder.add(std::nullopt, 10);
    encoder.add(QByteArray(), 10);      // a frame without memory
    encoder.add(grey(15, 255), 10);     // wrong length
    encoder.add(grey(16, 255), 10);
    encoder.finish();
    EXPECT_EQ(encoder.receivedFrames(), 6);
    const Layout layout = GifTest::parse(encoder.data());
    ASSERT_EQ(layout.records.size(), 2);
    EXPECT_EQ(layout.records[0].delay, 40);
    EXPECT_EQ(layout.records[1].delay, 10);
    EXPECT_EQ(encoder.writtenDelay(), 50);
}

TEST_F(GifEncoderTest, ShortDelaysAreWrittenAsTwoHundredths)
{
    for (int delay : {0, 1, 2}) {
        SCOPED_TRACE(delay);
        GIFEncoder encoder(2, 2, greys({0, 255}), 6, false, false);
        encoder.start(0);
        encoder.add(grey(4, 0), delay);
        const Layout layout = GifTest::parse(finished(encoder));
        ASSERT_EQ(layout.records.size(), 1);
        EXPECT_EQ(layout.records[0].delay, 2);
    }
}

TEST_F(GifEncoderTest, StillRunLongerThanOneFrameCanHoldKeepsItsTime)
{
    // 70000 hundredths do not fit one frame's 16 bits: the rest follows in a
    // 1 × 1 transparent frame that changes nothing.
    GIFEncoder encoder(3, 3, greys({0, 255}), 6, false, false);
    encoder.start(0);
    encoder.add(grey(9, 0), 60000);
    encoder.add(grey(9, 0), 10000);
    const qint64 projected = encoder.projectedSize();
    const QByteArray gif = finished(encoder);
    EXPECT_EQ(gif.size(), projected);
    EXPECT_EQ(encoder.storedFrames(), 1);
    EXPECT_EQ(encoder.writtenDelay(), 70000);
    const Layout layout = GifTest::parse(gif);
    ASSERT_EQ(layout.records.size(), 2);
    EXPECT_EQ(layout.records[0].delay, 65535);
    EXPECT_EQ(layout.records[1].delay, 4465);
    EXPECT_EQ(layout.records[1].disposalAndFlags, 0x05);
    EXPECT_EQ(layout.records[1].transparentIndex, 2);
    EXPECT_EQ(QRect(layout.records[1].x, layout.records[1].y, layout.records[1].width, layout.records[1].height),
              QRect(0, 0, 1, 1));
    const GifTest::Decoded decoded = GifTest::decodeWithVips(gif);
    ASSERT_TRUE(decoded.valid);
    ASSERT_EQ(decoded.frames.size(), 2);
    EXPECT_EQ(decoded.frames[1].pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(GifEncoderTest, MidRunThresholdsSpreadBetweenAThirdAndTheTolerance)
{
    struct Case {
        int tolerance;
        int low;
    };
    for (const Case& c : QList<Case>{{12, 4}, {6, 2}, {2, 1}}) {
        SCOPED_TRACE(c.tolerance);
        QSet<int> seen;
        for (int p = 0; p < 10000; ++p) {
            const int t = GIFEncoder::threshold(p, c.tolerance, true);
            ASSERT_GE(t, c.low);
            ASSERT_LE(t, c.tolerance);
            seen.insert(t);
            EXPECT_EQ(GIFEncoder::threshold(p, c.tolerance, false), c.tolerance);
        }
        EXPECT_EQ(seen.size(), c.tolerance - c.low + 1);
    }
    EXPECT_EQ(GIFEncoder::threshold(123, 1, true), 1);
    EXPECT_EQ(GIFEncoder::threshold(0, 12, true), 4);
}

TEST_F(GifEncoderTest, MidRunSeesSmallChangesThatAWholeRunWouldNot)
{
    // A change of 8 levels stays under tolerance 12 everywhere with midRun
    // off; with it on, pixels whose threshold is below 8 count as changed.
    for (bool midRun : {false, true}) {
        SCOPED_TRACE(midRun);
        Palette palette;
        for (int v = 0; v < 256; v += 4)
            palette.rgb.append(QByteArray(3, char(v)));
        GIFEncoder encoder(20, 20, palette, 12, false, midRun);
        encoder.start(0);
        encoder.add(grey(400, 100), 10);
        encoder.add(grey(400, 108), 10);
        encoder.finish();
        EXPECT_EQ(encoder.storedFrames(), midRun ? 2 : 1);
        if (midRun) {
            EXPECT_GT(encoder.lastChangedShare(), 0.2);
            EXPECT_LT(encoder.lastChangedShare(), 0.8);
        }
    }
}

TEST_F(GifEncoderTest, FramesQuantisedSideBySideGiveTheSameFile)
{
    // Moving shapes over a gradient, with repeats, small changes, a missing
    // frame and a frame of the wrong size among them.
    const int width = 200;
    const int height = 150;
    QList<std::optional<QByteArray>> frames;
    for (int i = 0; i < 16; ++i) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x + i, (y * 3 + x) % 256, 255 - y));
        QPainter painter(&image);
        painter.setBrush(QColor(20 * (i % 5), 200, 90));
        painter.drawEllipse(QPointF(30 + i * 8, 75), 25, 25);
        painter.end();
        frames.append(GifTest::rgbxOf(image));
        if (i % 4 == 1)
            frames.append(frames.last());
        if (i == 6)
            frames.append(std::nullopt);
        if (i == 9)
            frames.append(QByteArray(12, '\0'));
    }
    Palette palette = greyRamp(40);
    for (int k = 0; k < 100; ++k)
        palette.rgb.append(bytes({(k * 53) % 256, (k * 97) % 256, (k * 31) % 256}));
    for (bool dither : {true, false}) {
        SCOPED_TRACE(dither);
        QByteArray reference;
        for (int parallel : {1, 2, 4}) {
            SCOPED_TRACE(parallel);
            GIFEncoder encoder(width, height, palette, 6, dither, false);
            encoder.setParallelFrames(parallel);
            encoder.start(0);
            for (const auto& frame : frames)
                encoder.add(frame, 7);
            encoder.finish();
            if (parallel == 1)
                reference = encoder.data();
            else
                EXPECT_EQ(encoder.data(), reference);
            EXPECT_EQ(encoder.receivedFrames(), frames.size());
        }
        EXPECT_EQ(GifTest::parse(reference).records.size(), 16);
    }
}
