#include "GifTestSupport.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/GIFEncoder.h"
#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/Gif/Quantizer.h"

#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Loopra;

namespace {

void addColour(Palette& palette, int r, int g, int b)
{
    palette.rgb.append(static_cast<char>(r));
    palette.rgb.append(static_cast<char>(g));
    palette.rgb.append(static_cast<char>(b));
}

struct Encoded {
    QByteArray gif;
    int stored = 0;
    QList<int> shownSources; // for each stored frame, the source frame it shows
};

class GifRoundTripTest : public ::testing::Test {
protected:
    static constexpr int width = 96;
    static constexpr int height = 64;

    // A gradient background with a disc that moves, holds still for a few
    // frames, and a small label that changes now and then.
    static QList<QImage> movie()
    {
        QList<QImage> frames;
        const int positions[] = {0, 1, 2, 3, 3, 3, 4, 5, 6, 7, 8, 8, 9, 10, 11, 12, 12, 12, 13, 14};
        for (int position : positions) {
            QImage image(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixel(x, y, qRgb(40 + x * 2, 60 + y * 2, 200 - x - y));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(230, 60, 40));
            painter.drawEllipse(QPointF(10 + position * 5, 20 + position * 2), 9, 9);
            painter.fillRect(QRect(70, 50, 20, 10), position % 5 < 3 ? QColor(20, 20, 20) : QColor(250, 250, 250));
            painter.end();
            frames.append(image);
        }
        return frames;
    }

    static Palette paletteFor(const QList<QImage>& frames, int colours)
    {
        ColorHistogram histogram;
        for (const QImage& frame : frames)
            histogram.add(GifTest::rgbxOf(frame), 1);
        return Quantizer::palette(histogram, colours);
    }

    static Encoded encode(const QList<QImage>& frames, const Palette& palette, int tolerance, bool dither, int plays,
                          const QList<int>& delays)
    {
        GIFEncoder encoder(width, height, palette, tolerance, dither, false);
        encoder.start(plays);
        Encoded result;
        for (int i = 0; i < frames.size(); ++i) {
            const int before = encoder.storedFrames() + (encoder.pending() ? 1 : 0);
            const QByteArray* lastBlock = encoder.pending() ? &encoder.pending()->block : nullptr;
            const QByteArray previous = lastBlock ? *lastBlock : QByteArray();
            encoder.add(GifTest::rgbxOf(frames[i]), delays[i]);
            const int after = encoder.storedFrames() + (encoder.pending() ? 1 : 0);
            if (after > before || (encoder.pending() && encoder.pending()->block != previous && after == before))
                result.shownSources.append(i);
        }
        encoder.finish();
        result.gif = encoder.data();
        result.stored = encoder.storedFrames();
        return result;
    }
};

struct Setting {
    GIFSettings::Quality quality;
    bool dither;
};

class GifRoundTripQualityTest : public GifRoundTripTest, public ::testing::WithParamInterface<Setting> {};

} // namespace

TEST_P(GifRoundTripQualityTest, DecodersSeeTheFramesDelaysLoopAndColours)
{
    const Setting setting = GetParam();
    const QList<QImage> frames = movie();
    QList<int> delays;
    for (int i = 0; i < frames.size(); ++i)
        delays.append(i % 3 == 0 ? 7 : 6);
    const Palette palette = paletteFor(frames, GIFSettings::colors(setting.quality));
    const int tolerance = GIFEncoder::tolerances[int(setting.quality)];
    const Encoded encoded = encode(frames, palette, tolerance, setting.dither, 0, delays);

    // Frames 3-5, 10-11 and 15-17 repeat: 20 frames, 15 distinct pictures.
    EXPECT_EQ(encoded.stored, 15);
    ASSERT_EQ(encoded.shownSources.size(), encoded.stored);
    QList<int> expectedDelays;
    for (int k = 0; k < encoded.shownSources.size(); ++k) {
        const int from = encoded.shownSources[k];
        const int to = k + 1 < encoded.shownSources.size() ? encoded.shownSources[k + 1] : frames.size();
        int sum = 0;
        for (int i = from; i < to; ++i)
            sum += delays[i];
        expectedDelays.append(sum);
    }

    const GifTest::Decoded byVips = GifTest::decodeWithVips(encoded.gif);
    const GifTest::Decoded byFFmpeg = GifTest::decodeWithFFmpeg(encoded.gif);
    for (const GifTest::Decoded* decoded : {&byVips, &byFFmpeg}) {
        SCOPED_TRACE(decoded == &byVips ? "libvips" : "FFmpeg");
        ASSERT_TRUE(decoded->valid);
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        ASSERT_EQ(decoded->frames.size(), encoded.stored);
        EXPECT_EQ(decoded->delays, expectedDelays);
        for (int k = 0; k < decoded->frames.size(); ++k) {
            SCOPED_TRACE(k);
            const double error = GifTest::meanColourError(decoded->frames[k], frames[encoded.shownSources[k]]);
            EXPECT_LT(error, setting.quality == GIFSettings::Quality::small ? 10.0 : 6.0);
        }
    }
    EXPECT_EQ(byVips.loop, 0);
}

INSTANTIATE_TEST_SUITE_P(Qualities, GifRoundTripQualityTest,
                         ::testing::Values(Setting{GIFSettings::Quality::small, true},
                                           Setting{GIFSettings::Quality::good, true},
                                           Setting{GIFSettings::Quality::best, true},
                                           Setting{GIFSettings::Quality::good, false},
                                           Setting{GIFSettings::Quality::best, false}));

TEST_F(GifRoundTripTest, PlaysBecomeTheDecodersLoopCount)
{
    const QList<QImage> frames = movie().mid(0, 3);
    const Palette palette = paletteFor(frames, 64);
    struct Case {
        int plays;
        int loop;
    };
    for (const Case& c : QList<Case>{{0, 0}, {1, 1}, {2, 2}, {5, 5}}) {
        SCOPED_TRACE(c.plays);
        const Encoded encoded = encode(frames, palette, 6, true, c.plays, {10, 10, 10});
        const GifTest::Decoded decoded = GifTest::decodeWithVips(encoded.gif);
        ASSERT_TRUE(decoded.valid);
        EXPECT_EQ(decoded.loop, c.loop);
    }
}

TEST_F(GifRoundTripTest, NoiseSurvivesManyTableResetsExactly)
{
    // Random pixels of exact palette colours: the coder's table fills and
    // starts again many times, and the decoders must get every index back.
    const int side = 200;
    Palette palette;
    for (int k = 0; k < 255; ++k)
        addColour(palette, k, (k * 7) % 256, (k * 13) % 256);
    QRandomGenerator random(21);
    QList<QImage> frames;
    for (int f = 0; f < 2; ++f) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int k = (f == 1 && y < side / 2) ? int(random.bounded(255)) : int(random.bounded(255));
                image.setPixel(x, y, qRgb(palette.red(k), palette.green(k), palette.blue(k)));
            }
        frames.append(image);
    }
    GIFEncoder encoder(side, side, palette, 0, false, false);
    encoder.start(0);
    for (const QImage& frame : frames)
        encoder.add(GifTest::rgbxOf(frame), 5);
    encoder.finish();
    ASSERT_EQ(encoder.storedFrames(), 2);
    for (const GifTest::Decoded& decoded :
         {GifTest::decodeWithVips(encoder.data()), GifTest::decodeWithFFmpeg(encoder.data())}) {
        ASSERT_TRUE(decoded.valid);
        ASSERT_EQ(decoded.frames.size(), 2);
        for (int f = 0; f < 2; ++f)
            EXPECT_EQ(GifTest::meanColourError(decoded.frames[f], frames[f]), 0.0);
    }
}

TEST_F(GifRoundTripTest, EveryMinimumCodeSizeDecodes)
{
    // Palettes of 1 ... 255 colours give minimum code sizes 2 ... 8.
    for (int colours : {1, 2, 3, 5, 12, 20, 40, 100, 200, 255}) {
        SCOPED_TRACE(colours);
        Palette palette;
        for (int k = 0; k < colours; ++k)
            addColour(palette, k, 255 - k, (k * 37) % 256);
        QRandomGenerator random(colours);
        QImage image(64, 48, QImage::Format_RGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const int k = (x / 4 + y / 3 + int(random.bounded(2))) % colours;
                image.setPixel(x, y, qRgb(palette.red(k), palette.green(k), palette.blue(k)));
            }
        GIFEncoder encoder(64, 48, palette, 0, false, false);
        encoder.start(1);
        encoder.add(GifTest::rgbxOf(image), 10);
        encoder.finish();
        const GifTest::Decoded decoded = GifTest::decodeWithVips(encoder.data());
        ASSERT_TRUE(decoded.valid);
        ASSERT_EQ(decoded.frames.size(), 1);
        EXPECT_EQ(GifTest::meanColourError(decoded.frames[0], image), 0.0);
        EXPECT_EQ(decoded.delays, QList<int>{10});
    }
}
