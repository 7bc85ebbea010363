#include "Loopra/Gif/FrameQuantizer.h"
#include "Loopra/Gif/PaletteMapper.h"

#include <QList>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>

using namespace Loopra;

namespace {

void put(QByteArray& bytes, std::initializer_list<int> values)
{
    for (int v : values)
        bytes.append(static_cast<char>(v));
}

class GifMappingTest : public ::testing::Test {
protected:
    static Palette paletteOf(std::initializer_list<std::array<int, 3>> colours)
    {
        Palette palette;
        for (const auto& c : colours)
            for (int v : c)
                palette.rgb.append(static_cast<char>(v));
        return palette;
    }

    static Palette randomPalette(int count, quint32 seed)
    {
        QRandomGenerator random(seed);
        Palette palette;
        for (int i = 0; i < 3 * count; ++i)
            palette.rgb.append(static_cast<char>(random.bounded(256)));
        return palette;
    }

    static QByteArray uniformFrame(int pixels, int r, int g, int b)
    {
        QByteArray frame;
        for (int i = 0; i < pixels; ++i)
            put(frame, {r, g, b, 0});
        return frame;
    }

    static QByteArray greys(const QList<int>& levels)
    {
        QByteArray frame;
        for (int v : levels)
            put(frame, {v, v, v, 0});
        return frame;
    }

    // The whole index picture, -1 where no callback came.
    static QList<int> indices(FrameQuantizer& quantizer, const QByteArray& frame, const uchar* mask = nullptr)
    {
        QList<int> result(quantizer.width() * quantizer.height(), -1);
        quantizer.quantize(frame, mask, [&](int p, int index) { result[p] = index; });
        return result;
    }

    static int reference(const Palette& palette, int r, int g, int b)
    {
        int best = 0;
        int bestDistance = INT_MAX;
        for (int k = 0; k < palette.count(); ++k) {
            const int dr = r - palette.red(k);
            const int dg = g - palette.green(k);
            const int db = b - palette.blue(k);
            const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        return best;
    }
};

} // namespace

TEST_F(GifMappingTest, NearestGivesTiesToTheLowerIndex)
{
    EXPECT_EQ(PaletteMapper(paletteOf({{0, 0, 0}, {10, 0, 0}})).nearest(5, 0, 0), 0);
    EXPECT_EQ(PaletteMapper(paletteOf({{10, 0, 0}, {0, 0, 0}})).nearest(5, 0, 0), 0);
    EXPECT_EQ(PaletteMapper(paletteOf({{9, 9, 9}, {0, 0, 0}, {10, 0, 0}})).nearest(5, 0, 0), 1);
}

TEST_F(GifMappingTest, NearestWeighsGreenMostAndRedLeast)
{
    // Equal steps away in red and in green: the red step costs less.
    const PaletteMapper mapper(paletteOf({{110, 100, 100}, {100, 110, 100}, {100, 100, 110}}));
    EXPECT_EQ(mapper.nearest(100, 100, 100), 0);
    const PaletteMapper withoutRed(paletteOf({{100, 110, 100}, {100, 100, 110}}));
    EXPECT_EQ(withoutRed.nearest(100, 100, 100), 1);
}

TEST_F(GifMappingTest, NearestMatchesABruteForceSearch)
{
    for (quint32 seed : {1u, 2u, 3u}) {
        for (int count : {1, 3, 17, 96, 255}) {
            SCOPED_TRACE(count);
            const Palette palette = randomPalette(count, seed * 1000 + count);
            const PaletteMapper mapper(palette);
            QRandomGenerator random(seed);
            for (int i = 0; i < 2000; ++i) {
                const int r = random.bounded(256), g = random.bounded(256), b = random.bounded(256);
                ASSERT_EQ(mapper.nearest(r, g, b), reference(palette, r, g, b));
            }
        }
    }
}

TEST_F(GifMappingTest, EmptyPaletteMapsEveryPixelToZero)
{
    PaletteMapper mapper{Palette{}};
    EXPECT_EQ(mapper.nearest(12, 200, 7), 0);
    FrameQuantizer quantizer(4, 2, &mapper, false);
    EXPECT_EQ(indices(quantizer, uniformFrame(8, 90, 10, 200)), QList<int>(8, 0));
}

TEST_F(GifMappingTest, CachedLookupAlwaysEqualsTheExactNearest)
{
    for (int count : {2, 16, 96, 255}) {
        SCOPED_TRACE(count);
        const Palette palette = randomPalette(count, 77 + count);
        PaletteMapper mapper(palette);
        QRandomGenerator random(count);
        // Twice over the same colours: the second pass answers from the cache.
        QList<std::array<int, 3>> colours;
        for (int i = 0; i < 40000; ++i)
            colours.append({int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256))});
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& c : colours)
                ASSERT_EQ(mapper.lookup(c[0], c[1], c[2]), mapper.nearest(c[0], c[1], c[2]));
    }
}

TEST_F(GifMappingTest, CellWithOneNearestColourIsStoredAsThatIndex)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}, {255, 255, 255}}));
    const int bin = ColorHistogram::bin(40, 40, 40);
    EXPECT_EQ(mapper.cell(bin), PaletteMapper::unknownCell);
    EXPECT_EQ(mapper.lookup(41, 42, 43), 0);
    EXPECT_EQ(mapper.cell(bin), 0);
    EXPECT_EQ(mapper.lookup(200, 210, 220), 1);
    EXPECT_EQ(mapper.cell(ColorHistogram::bin(200, 210, 220)), 1);
}

TEST_F(GifMappingTest, CellSplitByTwoColoursIsMixedAndMatchedExactly)
{
    // In the cell of red 0...3, red 0 is nearest black and red 3 nearest (5, 0, 0).
    PaletteMapper mapper(paletteOf({{0, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(mapper.lookup(0, 0, 0), 0);
    EXPECT_EQ(mapper.cell(0), PaletteMapper::mixedCell);
    EXPECT_EQ(mapper.lookup(3, 0, 0), 1);
    EXPECT_EQ(mapper.lookup(1, 1, 1), 0);
    EXPECT_EQ(mapper.cell(0), PaletteMapper::mixedCell);
}

TEST_F(GifMappingTest, PlainMappingGivesAUniformFrameOneIndex)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}, {120, 30, 30}, {255, 255, 255}}));
    FrameQuantizer quantizer(5, 3, &mapper, false);
    EXPECT_EQ(indices(quantizer, uniformFrame(15, 110, 40, 20)), QList<int>(15, 1));
}

TEST_F(GifMappingTest, PlainMappingRunsInRowOrder)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}}));
    FrameQuantizer quantizer(3, 2, &mapper, false);
    QList<int> order;
    quantizer.quantize(uniformFrame(6, 1, 1, 1), nullptr, [&](int p, int) { order.append(p); });
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(GifMappingTest, DitheringRunsSerpentine)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}}));
    FrameQuantizer quantizer(3, 3, &mapper, true);
    QList<int> order;
    quantizer.quantize(uniformFrame(9, 1, 1, 1), nullptr, [&](int p, int) { order.append(p); });
    EXPECT_EQ(order, (QList<int>{0, 1, 2, 5, 4, 3, 6, 7, 8}));
}

TEST_F(GifMappingTest, DitheringMixesTwoColoursForOneBetween)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}, {255, 255, 255}}));
    FrameQuantizer plain(16, 16, &mapper, false);
    FrameQuantizer dithered(16, 16, &mapper, true);
    const QByteArray frame = uniformFrame(256, 100, 100, 100);

    EXPECT_EQ(indices(plain, frame), QList<int>(256, 0));
    const QList<int> mixed = indices(dithered, frame);
    const qsizetype whites = mixed.count(1);
    EXPECT_GT(whites, 0);
    EXPECT_LT(whites, 256);
    // 100 of 255: about 39 % of the pixels white.
    EXPECT_NEAR(whites / 256.0, 100.0 / 255.0, 0.05);
}

TEST_F(GifMappingTest, DitheringSameFrameTwiceGivesTheSameIndices)
{
    PaletteMapper mapper(randomPalette(40, 5));
    FrameQuantizer quantizer(32, 24, &mapper, true);
    QByteArray frame;
    QRandomGenerator random(9);
    for (int i = 0; i < 32 * 24; ++i)
        put(frame, {int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), 0});
    const QList<int> first = indices(quantizer, frame);
    EXPECT_EQ(indices(quantizer, frame), first);
    // The first pixel carries no error from the run before.
    EXPECT_EQ(first[0], mapper.nearest(uchar(frame[0]), uchar(frame[1]), uchar(frame[2])));
}

TEST_F(GifMappingTest, MaskedPixelsGetNoCallbackAndLoseTheirError)
{
    PaletteMapper mapper(paletteOf({{0, 0, 0}, {255, 255, 255}}));
    const QByteArray frame = greys({100, 100, 140});
    const uchar mask[3] = {0, 1, 0};
    for (bool dither : {false, true}) {
        SCOPED_TRACE(dither);
        FrameQuantizer quantizer(3, 1, &mapper, dither);
        const QList<int> masked = indices(quantizer, frame, mask);
        EXPECT_EQ(masked[1], -1);
        // 140 alone is nearer white; the error of the masked pixel never reaches it.
        EXPECT_EQ(masked[2], 1);
    }
    // Without the mask the middle pixel turns white and pushes the last one to black.
    FrameQuantizer quantizer(3, 1, &mapper, true);
    EXPECT_EQ(indices(quantizer, frame), (QList<int>{0, 1, 0}));
}

TEST_F(GifMappingTest, DitheringHalvesTheAreaErrorOnAGradient)
{
    const int width = 256;
    const int height = 64;
    QByteArray frame;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(frame, {x, (x + y) / 2, 255 - x, 0});
    Palette palette;
    for (int r : {0, 85, 170, 255})
        for (int g : {0, 85, 170, 255})
            for (int b : {0, 85, 170, 255})
                put(palette.rgb, {r, g, b});
    PaletteMapper mapper(palette);

    auto areaError = [&](bool dither) {
        FrameQuantizer quantizer(width, height, &mapper, dither);
        const QList<int> picture = indices(quantizer, frame);
        double total = 0;
        int areas = 0;
        for (int ay = 0; ay < height; ay += 8)
            for (int ax = 0; ax < width; ax += 8) {
                double source[3] = {0, 0, 0};
                double mapped[3] = {0, 0, 0};
                for (int y = ay; y < ay + 8; ++y)
                    for (int x = ax; x < ax + 8; ++x) {
                        const int p = y * width + x;
                        for (int c = 0; c < 3; ++c)
                            source[c] += uchar(frame[4 * p + c]);
                        mapped[0] += palette.red(picture[p]);
                        mapped[1] += palette.green(picture[p]);
                        mapped[2] += palette.blue(picture[p]);
                    }
                double d = 0;
                for (int c = 0; c < 3; ++c)
                    d += std::pow((source[c] - mapped[c]) / 64.0, 2);
                total += std::sqrt(d);
                ++areas;
            }
        return total / areas;
    };
    const double plain = areaError(false);
    const double dithered = areaError(true);
    EXPECT_GT(plain, 10.0);
    EXPECT_LT(dithered, plain * 0.6);
}
