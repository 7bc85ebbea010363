#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/Quantizer.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>

using namespace Loopra;

namespace {

class GifQuantizerTest : public ::testing::Test {
protected:
    static QByteArray frameOf(const QList<QColor>& pixels)
    {
        QByteArray frame;
        for (const QColor& c : pixels) {
            frame.append(static_cast<char>(c.red()));
            frame.append(static_cast<char>(c.green()));
            frame.append(static_cast<char>(c.blue()));
            frame.append('\xFF');
        }
        return frame;
    }

    static QByteArray frameOf(const QImage& image)
    {
        const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
        QByteArray frame;
        for (int y = 0; y < rgbx.height(); ++y)
            frame.append(reinterpret_cast<const char*>(rgbx.constScanLine(y)), rgbx.width() * 4);
        return frame;
    }

    // A busy picture: gradients under a few shapes, more colours than any palette.
    static QImage busyPicture(int size, int shift)
    {
        QImage image(size, size, QImage::Format_RGB32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixel(x, y, qRgb((x * 255) / size, (y * 255) / size, ((x + y + shift) * 127) / size));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(220, 40, 60));
        painter.drawEllipse(QPointF(size / 3.0 + shift, size / 2.0), size / 5.0, size / 6.0);
        painter.setBrush(QColor(30, 160, 90));
        painter.drawRect(QRectF(size / 2.0, size / 5.0, size / 4.0, size / 3.0));
        return image;
    }

    static QSet<int> colourKeys(const Palette& palette)
    {
        QSet<int> keys;
        for (int k = 0; k < palette.count(); ++k)
            keys.insert(palette.red(k) * 65536 + palette.green(k) * 256 + palette.blue(k));
        return keys;
    }

    static Quantizer::Entry entry(float r, float g, float b, float weight, int bin)
    {
        return {r, g, b, weight, bin};
    }
};

} // namespace

TEST_F(GifQuantizerTest, AddCountsEveryNthPixelFromTheFirst)
{
    QList<QColor> pixels;
    for (int i = 0; i < 10; ++i)
        pixels.append(QColor(i * 20, 0, 0));
    ColorHistogram histogram;
    histogram.add(frameOf(pixels), 3);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(histogram.count(ColorHistogram::bin(i * 20, 0, 0)), i % 3 == 0 ? 1u : 0u);
    }
}

TEST_F(GifQuantizerTest, AddIgnoresAPartialPixelAndAStepBelowOne)
{
    ColorHistogram histogram;
    QByteArray frame = frameOf({QColor(8, 8, 8), QColor(100, 0, 0)});
    frame.append("\x01\x02", 2); // not a whole pixel
    histogram.add(frame, 0);
    EXPECT_EQ(histogram.count(ColorHistogram::bin(8, 8, 8)), 1u);
    EXPECT_EQ(histogram.count(ColorHistogram::bin(100, 0, 0)), 1u);
    EXPECT_EQ(histogram.count(ColorHistogram::bin(1, 2, 0)), 0u);
    histogram.add(QByteArray("\x01\x02\x03", 3), 1);
    EXPECT_EQ(histogram.count(ColorHistogram::bin(1, 2, 3)), 0u);
}

TEST_F(GifQuantizerTest, BinNumbersPutRedFirst)
{
    EXPECT_EQ(ColorHistogram::bin(0, 0, 0), 0);
    EXPECT_EQ(ColorHistogram::bin(255, 255, 255), (1 << 18) - 1);
    EXPECT_EQ(ColorHistogram::bin(4, 0, 0), 4096);
    EXPECT_EQ(ColorHistogram::bin(0, 7, 0), 64);
    EXPECT_EQ(ColorHistogram::bin(0, 0, 3), 0);
}

TEST_F(GifQuantizerTest, EmptyHistogramGivesOneBlackColour)
{
    const ColorHistogram histogram;
    EXPECT_EQ(Quantizer::palette(histogram, 255).rgb, QByteArray(3, '\0'));
}

TEST_F(GifQuantizerTest, FewDistinctColoursAreKeptExactlyInBinOrder)
{
    // 64 colours, each alone in its bin, drawn in a shuffled order.
    QList<QColor> colours;
    for (int i = 0; i < 64; ++i)
        colours.append(QColor((i % 4) * 80, ((i / 4) % 4) * 80, (i / 16) * 80));
    QList<QColor> shuffled = colours;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    ColorHistogram histogram;
    histogram.add(frameOf(shuffled + shuffled), 1);

    const Palette palette = Quantizer::palette(histogram, 255);
    ASSERT_EQ(palette.count(), 64);
    int previousBin = -1;
    for (int k = 0; k < palette.count(); ++k) {
        const int bin = ColorHistogram::bin(palette.red(k), palette.green(k), palette.blue(k));
        EXPECT_GT(bin, previousBin);
        previousBin = bin;
        EXPECT_TRUE(colours.contains(QColor(palette.red(k), palette.green(k), palette.blue(k))));
    }
}

TEST_F(GifQuantizerTest, ABinsMeanRoundsHalvesUp)
{
    ColorHistogram histogram;
    histogram.add(frameOf({QColor(124, 0, 9), QColor(127, 3, 10)}), 1);
    const Palette palette = Quantizer::palette(histogram, 255);
    ASSERT_EQ(palette.count(), 1);
    EXPECT_EQ(palette.red(0), 126);   // 125.5
    EXPECT_EQ(palette.green(0), 2);   // 1.5
    EXPECT_EQ(palette.blue(0), 10);   // 9.5
}

TEST_F(GifQuantizerTest, ManyColoursGiveAtMostTheTargetAllDifferent)
{
    ColorHistogram histogram;
    histogram.add(frameOf(busyPicture(160, 0)), 1);
    struct Case {
        int colors;
        int atMost;
    };
    const QList<Case> cases{{1, 2}, {2, 2}, {16, 16}, {96, 96}, {255, 255}, {256, 256}, {1000, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colors);
        const Palette palette = Quantizer::palette(histogram, c.colors);
        EXPECT_LE(palette.count(), c.atMost);
        EXPECT_GE(palette.count(), c.atMost * 9 / 10);
        EXPECT_EQ(colourKeys(palette).size(), palette.count());
    }
}

TEST_F(GifQuantizerTest, SameFramesGiveTheSameBytes)
{
    auto compute = [] {
        ColorHistogram histogram;
        for (int shift = 0; shift < 3; ++shift)
            histogram.add(frameOf(busyPicture(128, shift * 10)), 1);
        return Quantizer::palette(histogram, 255);
    };
    const Palette first = compute();
    EXPECT_EQ(compute(), first);
    EXPECT_EQ(first.count(), 255);
}

TEST_F(GifQuantizerTest, PaletteCoversThePictureClosely)
{
    const QImage picture = busyPicture(128, 0);
    ColorHistogram histogram;
    histogram.add(frameOf(picture), 1);
    const Palette palette = Quantizer::palette(histogram, 255);
    double total = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            int best = INT_MAX;
            for (int k = 0; k < palette.count(); ++k) {
                const int dr = qRed(p) - palette.red(k);
                const int dg = qGreen(p) - palette.green(k);
                const int db = qBlue(p) - palette.blue(k);
                best = std::min(best, dr * dr + dg * dg + db * db);
            }
            total += std::sqrt(double(best));
        }
    // 255 colours for a smooth picture: the nearest colour is a few levels away on average.
    EXPECT_LT(total / (picture.width() * picture.height()), 6.0);
}

TEST_F(GifQuantizerTest, BinWithMoreThanSixteenMillionPixelsKeepsItsMean)
{
    // 17 M white pixels in one bin: a 32-bit channel sum would wrap and turn
    // the colour into a dark grey.
    const QByteArray frame(1 << 20 << 2, '\xFF');
    ColorHistogram histogram;
    for (int i = 0; i < 17; ++i)
        histogram.add(frame, 1);
    histogram.add(frameOf({QColor(0, 0, 0)}), 1);
    const Palette palette = Quantizer::palette(histogram, 255);
    ASSERT_EQ(palette.count(), 2);
    EXPECT_EQ(palette.rgb, QByteArray("\x00\x00\x00\xFF\xFF\xFF", 6));
}

TEST_F(GifQuantizerTest, BoxOfOneEntryHasNoSpreadAndIsNeverSplit)
{
    QList<Quantizer::Entry> entries{entry(10, 200, 30, 5, 7)};
    const Quantizer::Box box = Quantizer::box(entries, 0, 1);
    EXPECT_EQ(box.axis, 0);
    EXPECT_EQ(box.spread, 0.0f);
    const QList<Quantizer::Colour> colours = Quantizer::medianCut(entries, 8);
    ASSERT_EQ(colours.size(), 1);
    EXPECT_EQ(colours[0], (Quantizer::Colour{10, 200, 30}));
}

TEST_F(GifQuantizerTest, BoxAxisTiesPreferRedThenGreenOverBlue)
{
    // Weighted sums of squares: red (8 − 16/4) × 2 = 8, green (6 − 16/4) × 4 = 8.
    const QList<Quantizer::Entry> redGreen{entry(0, 0, 0, 1, 0), entry(0, 1, 0, 1, 1), entry(2, 1, 0, 1, 2),
                                           entry(2, 2, 0, 1, 3)};
    const Quantizer::Box first = Quantizer::box(redGreen, 0, 4);
    EXPECT_EQ(first.axis, 0);
    EXPECT_EQ(first.spread, 8.0f);
    // Green (1 − 1/4) × 4 = 3, blue (2 − 4/4) × 3 = 3.
    const QList<Quantizer::Entry> greenBlue{entry(0, 0, 0, 1, 0), entry(0, 0, 0, 1, 1), entry(0, 0, 1, 1, 2),
                                            entry(0, 1, 1, 1, 3)};
    const Quantizer::Box second = Quantizer::box(greenBlue, 0, 4);
    EXPECT_EQ(second.axis, 1);
    EXPECT_EQ(second.spread, 3.0f);
    // A clear winner on blue.
    const QList<Quantizer::Entry> blue{entry(0, 0, 0, 1, 0), entry(1, 1, 90, 1, 1)};
    EXPECT_EQ(Quantizer::box(blue, 0, 2).axis, 2);
}

TEST_F(GifQuantizerTest, MedianCutSplitsAtTheLargestGap)
{
    // Shuffled on purpose: the cut sorts along the axis, bins break ties.
    QList<Quantizer::Entry> entries{entry(210, 5, 5, 1, 3), entry(0, 5, 5, 1, 0), entry(200, 5, 5, 1, 2),
                                    entry(10, 5, 5, 1, 1)};
    const QList<Quantizer::Colour> colours = Quantizer::medianCut(entries, 2);
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours[0], (Quantizer::Colour{5, 5, 5}));
    EXPECT_EQ(colours[1], (Quantizer::Colour{205, 5, 5}));
    EXPECT_EQ(entries[0].bin, 0);
    EXPECT_EQ(entries[3].bin, 3);
}

TEST_F(GifQuantizerTest, MedianCutWeighsTheSplit)
{
    // A heavy entry at 100 pulls the best split next to it.
    QList<Quantizer::Entry> entries{entry(0, 0, 0, 1, 0), entry(50, 0, 0, 1, 1), entry(100, 0, 0, 50, 2),
                                    entry(110, 0, 0, 50, 3)};
    const QList<Quantizer::Colour> colours = Quantizer::medianCut(entries, 2);
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours[0], (Quantizer::Colour{25, 0, 0}));
    EXPECT_EQ(colours[1], (Quantizer::Colour{105, 0, 0}));
}

TEST_F(GifQuantizerTest, RefineMovesColoursToTheirEntriesMeans)
{
    const QList<Quantizer::Entry> entries{entry(10, 10, 10, 3, 0), entry(20, 20, 20, 1, 1),
                                          entry(240, 240, 240, 1, 2)};
    QList<Quantizer::Colour> colours{{0, 0, 0}, {255, 255, 255}, {128, 0, 128}};
    Quantizer::refine(colours, entries, 1);
    EXPECT_EQ(colours[0], (Quantizer::Colour{12.5f, 12.5f, 12.5f}));
    EXPECT_EQ(colours[1], (Quantizer::Colour{240, 240, 240}));
    // Nearest to nothing: stays where it was.
    EXPECT_EQ(colours[2], (Quantizer::Colour{128, 0, 128}));
}

TEST_F(GifQuantizerTest, RefineGivesTiesToTheFirstColour)
{
    const QList<Quantizer::Entry> entries{entry(50, 50, 50, 1, 0)};
    QList<Quantizer::Colour> colours{{40, 50, 50}, {60, 50, 50}};
    Quantizer::refine(colours, entries, 1);
    EXPECT_EQ(colours[0], (Quantizer::Colour{50, 50, 50}));
    EXPECT_EQ(colours[1], (Quantizer::Colour{60, 50, 50}));
}
