/*
 * Tests the way from a picture to a palette and on to palette indices, using two pictures computed
 * on the spot. A picture is counted into a histogram, the quantiser makes a palette from that, and
 * a mapper and a frame quantizer turn pixels into indices; the error measures then compare picture
 * and indices through the palette. Pictures hold four bytes per pixel with the colour in the first
 * three, palettes three bytes per entry.
 */
#include "Loopra/SelfTest/PaletteChecks.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/FrameQuantizer.h"
#include "Loopra/Gif/PaletteMapper.h"
#include "Loopra/Gif/Quantizer.h"
#include "Loopra/SelfTest/CheckRecorder.h"

#include <QSet>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace Loopra::SelfTest {
namespace {

// Both sides are multiples of 8, so the blocks of blockError cover the gradient completely.
constexpr int kWidth = 256;
constexpr int kHeight = 192;

Palette paletteOf(const QByteArray& picture, int colors)
{
    const auto histogram = std::make_unique<ColorHistogram>();
    histogram->add(picture, 1);
    return Quantizer::palette(*histogram, colors);
}

// One palette index per pixel, through a mapper of its own.
QByteArray mapped(const QByteArray& picture, const Palette& palette, int width, int height, bool dither)
{
    // The quantizer is given a pointer to the mapper, so the mapper is declared first and outlives
    // it. Building both anew per call means the determinism checks compare two full runs.
    PaletteMapper mapper(palette);
    FrameQuantizer quantizer(width, height, &mapper, dither);
    QByteArray indices(qsizetype(width) * height, '\0');
    quantizer.quantize(picture, nullptr, [&](int pixel, int index) { indices[pixel] = char(index); });
    return indices;
}

// The casts matter where char is signed: a byte of 200 would otherwise be -56 and spoil the bits
// above it.
int packed(const QByteArray& bytes, qsizetype at)
{
    return (uchar(bytes[at]) << 16) | (uchar(bytes[at + 1]) << 8) | uchar(bytes[at + 2]);
}

} // namespace

QByteArray makeGradient(int width, int height)
{
    QByteArray picture(qsizetype(width) * height * 4, char(255));
    std::uint64_t state = 42;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned overflow wraps by definition, so the fixed seed gives the same noise in
            // each run. The top four bits are taken, 0 to 15, since the low bits of such a
            // generator repeat quickly. The sums are capped because 254 + 15 would otherwise wrap
            // round to a dark value.
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            const int noise = int(state >> 60);
            const qsizetype at = (qsizetype(y) * width + x) * 4;
            picture[at] = char(std::min(255, x * 255 / width + noise));
            picture[at + 1] = char(std::min(255, y * 255 / height + noise));
            picture[at + 2] = char(std::min(255, (x + y) * 255 / (width + height) + noise));
        }
    }
    return picture;
}

QByteArray makeSixtyFourColours()
{
    QByteArray picture(64 * 64 * 4, char(255));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const qsizetype at = (qsizetype(y) * 64 + x) * 4;
            // The picture is 64 tiles of 8×8, no two alike: the column sets red and green's small
            // step, the row green's large step and blue. At x = 40, y = 24 red is 80 * 1 + 7 = 87,
            // green 80 * 3 + 11 = 251 and blue 80 * 1 + 13 = 93.
            picture[at] = char(80 * ((x / 8) % 4) + 7);
            picture[at + 1] = char(80 * (2 * ((y / 8) % 2) + x / 32) + 11);
            picture[at + 2] = char(80 * (y / 16) + 13);
        }
    }
    return picture;
}

int distinctColours(const QByteArray& picture)
{
    QSet<int> colours;
    for (qsizetype at = 0; at + 3 < picture.size(); at += 4)
        colours.insert(packed(picture, at));
    return int(colours.size());
}

// Averages the absolute difference per channel, not per pixel. Without indices the result is not a
// number, which fails both the "below 6" and the "equals 0" test, so an empty mapping cannot pass.
double meanMappingError(const QByteArray& picture, const QByteArray& indices, const Palette& palette)
{
    if (indices.isEmpty())
        return std::numeric_limits<double>::quiet_NaN();
    double sum = 0;
    for (qsizetype p = 0; p < indices.size(); ++p) {
        const int k = uchar(indices[p]);
        const qsizetype at = p * 4;
        sum += std::abs(uchar(picture[at]) - palette.red(k)) + std::abs(uchar(picture[at + 1]) - palette.green(k)) +
               std::abs(uchar(picture[at + 2]) - palette.blue(k));
    }
    return sum / (3.0 * double(indices.size()));
}

// Compares sums over 8×8 blocks, so errors of opposite sign cancel: a block of 100 shown half as
// 90 and half as 110 scores 0, though its pixels are each off by 10. Strips narrower than 8 at the
// right and bottom are left out, and a picture with no whole block gives not a number.
double blockError(const QByteArray& picture, const QByteArray& indices, const Palette& palette, int width,
                  int height)
{
    double total = 0;
    int values = 0;
    for (int by = 0; by + 8 <= height; by += 8) {
        for (int bx = 0; bx + 8 <= width; bx += 8) {
            long long source[3] = {0, 0, 0};
            long long shown[3] = {0, 0, 0};
            for (int y = by; y < by + 8; ++y) {
                for (int x = bx; x < bx + 8; ++x) {
                    const qsizetype p = qsizetype(y) * width + x;
                    const int k = uchar(indices[p]);
                    for (int c = 0; c < 3; ++c)
                        source[c] += uchar(picture[p * 4 + c]);
                    shown[0] += palette.red(k);
                    shown[1] += palette.green(k);
                    shown[2] += palette.blue(k);
                }
            }
            for (int c = 0; c < 3; ++c) {
                total += double(std::llabs(source[c] - shown[c])) / 64.0;
                ++values;
            }
        }
    }
    return values == 0 ? std::numeric_limits<double>::quiet_NaN() : total / values;
}

void checkPalette(CheckRecorder& checks)
{
    const QByteArray gradient = makeGradient(kWidth, kHeight);
    const Palette full = paletteOf(gradient, 256);
    checks.note(QStringLiteral("quantiser: %1 colours in, %2 out").arg(distinctColours(gradient)).arg(full.count()));

    // The lower bounds, here and for 64 colours, catch a quantiser that meets the limit by
    // returning far too few.
    checks.check(QStringLiteral("palette has at most 256 colours"), full.count() > 200 && full.count() <= 256,
                 QString::number(full.count()));
    QSet<int> different;
    for (int k = 0; k < full.count(); ++k)
        different.insert(packed(full.rgb, qsizetype(k) * 3));
    checks.check(QStringLiteral("palette has no repeated colour"), different.size() == full.count());
    checks.check(QStringLiteral("same picture, same palette (deterministic)"), paletteOf(gradient, 256) == full);
    const Palette few = paletteOf(gradient, 64);
    checks.check(QStringLiteral("a 64-colour limit is respected"), few.count() > 48 && few.count() <= 64,
                 QString::number(few.count()));

    const QByteArray indices = mapped(gradient, full, kWidth, kHeight, false);
    bool inPalette = true;
    for (char index : indices)
        inPalette = inPalette && uchar(index) < full.count();
    checks.check(QStringLiteral("every pixel maps to a palette entry"), inPalette);
    const double error = meanMappingError(gradient, indices, full);
    checks.check(QStringLiteral("256 colours stay close to the original"), error < 6,
                 QString::asprintf("mean error %.2f of 255", error));
    checks.check(QStringLiteral("mapping is deterministic"), mapped(gradient, full, kWidth, kHeight, false) == indices);

    const QByteArray sixtyFour = makeSixtyFourColours();
    const Palette exact = paletteOf(sixtyFour, 255);
    // Dithering is on, yet zero error is expected: when a pixel's exact colour is in the palette
    // there is no error to pass on to its neighbours.
    const QByteArray exactIndices = mapped(sixtyFour, exact, 64, 64, true);
    checks.check(QStringLiteral("a picture with 64 colours keeps exactly those 64"),
                 exact.count() == distinctColours(sixtyFour) && meanMappingError(sixtyFour, exactIndices, exact) == 0,
                 QStringLiteral("%1 colours").arg(exact.count()));

    // With 32 colours the steps between palette entries are coarse, which gives dithering
    // something to even out.
    const Palette small = paletteOf(gradient, 32);
    const QByteArray plain = mapped(gradient, small, kWidth, kHeight, false);
    const QByteArray dithered = mapped(gradient, small, kWidth, kHeight, true);
    const double plainError = blockError(gradient, plain, small, kWidth, kHeight);
    const double ditheredError = blockError(gradient, dithered, small, kWidth, kHeight);
    checks.check(QStringLiteral("Floyd–Steinberg dithering halves the error of 8×8 areas"),
                 ditheredError < plainError / 2, QString::asprintf("%.2f dithered, %.2f not", ditheredError, plainError));
    checks.check(QStringLiteral("dithering is deterministic"), mapped(gradient, small, kWidth, kHeight, true) == dithered);
}

} // namespace Loopra::SelfTest
