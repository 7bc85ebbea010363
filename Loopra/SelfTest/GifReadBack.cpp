/*
 * Hands GIF decoding and plain reference writing to the platform layer, and scores a decoded GIF
 * by walking the plan's time line, in hundredths of a second, beside the decoder's, in seconds.
 */
#include "Loopra/SelfTest/GifReadBack.h"

#include "Loopra/SelfTest/FrameDifference.h"

#include "Platform/Image/GifDecoder.h"
#include "Platform/Image/PlainGifWriter.h"

#include <limits>

namespace Loopra::SelfTest {

std::optional<DecodedGIF> decodeGIF(const QByteArray& bytes) { return Platform::GifDecoder::decode(bytes); }

std::optional<QByteArray> imageIOGIF(const QList<QByteArray>& frames, int width, int height, double delay)
{
    return Platform::PlainGifWriter::write(frames, width, height, delay);
}

double timelineDifference(const QList<QByteArray>& frames, const QList<double>& delays, const GIFPlan& plan,
                          const QList<QByteArray>& source)
{
    if (plan.frameCount() == 0)
        return std::numeric_limits<double>::quiet_NaN();
    auto hundredths = [](double seconds) { return static_cast<qint64>(seconds * 100 + 0.5); };
    qint64 end = delays.isEmpty() ? 0 : hundredths(delays.first());
    qint64 start = 0;
    qsizetype shown = 0;
    double total = 0;
    for (int i = 0; i < plan.frameCount(); ++i) {
        // With planned starts at 0, 5 and 10 and a first decoded delay of 0.1 s, planned frames 0
        // and 1 meet decoded frame 0, and planned frame 2 meets decoded frame 1. The last decoded
        // frame stays up however far the plan runs on.
        while (start >= end && shown + 1 < frames.size()) {
            ++shown;
            end += shown < delays.size() ? hundredths(delays[shown]) : 0;
        }
        const QByteArray decoded = shown < frames.size() ? frames[shown] : QByteArray();
        total += frameDifference(decoded, i < source.size() ? source[i] : QByteArray());
        start += i < plan.delays.size() ? plan.delays[i] : 0;
    }
    return total / plan.frameCount();
}

} // namespace Loopra::SelfTest
