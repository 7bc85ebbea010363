/*
 * Feeds small synthetic RGBA frames to the GIF encoder and compares what comes back from a decoder
 * with what went in. Four parts run in turn: exact pixels, merging of equal frames, merging within
 * a tolerance, and the cost of a partial change. The merging part also builds the three-colour
 * palette and the frames that the last two reuse, so those depend on its set-up. Results go to the
 * recorder, and a failed check does not stop the ones after it.
 */
#include "Loopra/SelfTest/EncoderChecks.h"

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/GIFEncoder.h"
#include "Loopra/Gif/Quantizer.h"
#include "Loopra/SelfTest/CheckRecorder.h"
#include "Loopra/SelfTest/FrameDifference.h"
#include "Loopra/SelfTest/GifReadBack.h"

#include "ToolKit/SelfTest/ValueText.h"

#include <cmath>
#include <memory>

namespace Loopra::SelfTest {
namespace {

QByteArray solidFrame(int width, int height, int red, int green, int blue)
{
    // The fill value of 255 is what makes the frame opaque, as the loop below leaves the fourth
    // byte alone.
    QByteArray frame(qsizetype(width) * height * 4, char(255));
    for (qsizetype i = 0; i < frame.size(); i += 4) {
        frame[i] = char(red);
        frame[i + 1] = char(green);
        frame[i + 2] = char(blue);
    }
    return frame;
}

// The data with the trailer a flushed writer leaves off, read back.
std::optional<DecodedGIF> readBack(const GIFEncoder& encoder) { return decodeGIF(encoder.data() + char(0x3B)); }

} // namespace

void checkEncoder(CheckRecorder& checks)
{
    // Lossless: two random frames drawn from the 255 colours of the palette.
    Palette colours;
    // Red counts up from 0 to 254, so no two entries are alike and a wrong index shows up as a
    // wrong pixel.
    for (int i = 0; i < 255; ++i) {
        colours.rgb.append(char(i));
        colours.rgb.append(char(255 - i));
        colours.rgb.append(char((7 * i) % 256));
    }
    std::uint64_t state = 7;
    const QByteArray first = randomFrame(300, 200, colours.rgb, state);
    // The generator's state carries on from the first frame, so the second gets other draws and is
    // not a repeat that could be merged.
    const QByteArray second = randomFrame(300, 200, colours.rgb, state);
    GIFEncoder lossless(300, 200, colours, 0, false, false);
    lossless.start(0);
    lossless.add(first, 5);
    lossless.add(second, 5);
    lossless.flushPending();
    const auto exact = readBack(lossless);
    // The extra byte in the reported size is the trailer that reading back appends.
    checks.check(QStringLiteral("compressed frames decode to exactly the pixels put in (read back by giflib)"),
                 exact && exact->frames == QList<QByteArray>{first, second},
                 QStringLiteral("%1 bytes").arg(lossless.data().size() + 1));

    // Merging: A A A B B C at 10 hundredths each, 3 plays.
    const QByteArray a = solidFrame(80, 60, 200, 30, 30);
    const QByteArray b = solidFrame(80, 60, 30, 200, 30);
    QByteArray c = b;
    // The first 1600 pixels are the top 20 rows of 80; their blue goes from 30 to 220. Writing
    // detaches this copy, so the frame it came from keeps its content.
    for (qsizetype pixel = 0; pixel < 1600; ++pixel)
        c[pixel * 4 + 2] = char(220);
    const auto histogram = std::make_unique<ColorHistogram>();
    for (const QByteArray* frame : std::initializer_list<const QByteArray*>{&a, &b, &c})
        histogram->add(*frame, 1);
    // The three frames hold three colours in all, far below the limit of 255. The check for exact
    // pixels further down relies on the palette keeping them unchanged.
    const Palette three = Quantizer::palette(*histogram, 255);

    GIFEncoder merging(80, 60, three, 0, false, false);
    merging.start(3);
    for (const QByteArray* frame : std::initializer_list<const QByteArray*>{&a, &a, &a, &b, &b, &c})
        merging.add(*frame, 10);
    merging.flushPending();
    const auto merged = readBack(merging);
    checks.check(QStringLiteral("A A A B B C is stored as 3 frames"),
                 merging.storedFrames() == 3 && merging.receivedFrames() == 6 && merged && merged->frames.size() == 3,
                 QStringLiteral("%1 stored").arg(merging.storedFrames()));
    const QList<double> delays = merged ? merged->delays : QList<double>();
    // Delays are read back in seconds as doubles; rounding them to whole hundredths allows an
    // exact comparison. Runs of 3, 2 and 1 frames at 10 each give 30, 20 and 10.
    QList<qint64> hundredths;
    for (double delay : delays)
        hundredths.append(std::llround(delay * 100));
    checks.check(QStringLiteral("merged frames are shown for 0.30, 0.20 and 0.10 s"),
                 hundredths == QList<qint64>{30, 20, 10}, ToolKit::ValueText::of(delays));
    checks.check(QStringLiteral("the frames decode to A, B, C"), merged && merged->frames == QList<QByteArray>{a, b, c});
    const std::optional<int> plays = merged ? merged->loopCount : std::nullopt;
    checks.check(QStringLiteral("'play 3 times' is read back as 3 plays"), plays == 3, ToolKit::ValueText::of(plays));

    // Shimmer: every third pixel's red 3 off, within a tolerance of 4.
    QByteArray shimmer = a;
    // 4800 is 80 × 60, the whole frame. Red goes from 200 to 203, which a tolerance of 0 would
    // count as a change.
    for (qsizetype pixel = 0; pixel < 4800; pixel += 3)
        shimmer[pixel * 4] = char(203);
    GIFEncoder calm(80, 60, three, 4, false, false);
    calm.start(0);
    calm.add(a, 10);
    calm.add(shimmer, 10);
    calm.flushPending();
    checks.check(QStringLiteral("a frame that differs only by compression shimmer is merged"), calm.storedFrames() == 1);

    // A band of 20 of 60 rows changed costs less than the whole frame.
    GIFEncoder changing(80, 60, three, 0, false, false);
    changing.start(0);
    changing.add(b, 10);
    const qint64 before = changing.projectedSize();
    changing.add(c, 10);
    // Taking the size before from the size after leaves what the second frame alone added.
    const qint64 partial = changing.projectedSize() - before;
    GIFEncoder whole(80, 60, three, 0, false, false);
    whole.start(0);
    whole.add(c, 10);
    const qint64 full = whole.projectedSize();
    checks.check(QStringLiteral("a frame that changed in part costs less than a whole frame"), partial < full - 30,
                 QStringLiteral("%1 vs %2 bytes").arg(partial).arg(full));
}

} // namespace Loopra::SelfTest
