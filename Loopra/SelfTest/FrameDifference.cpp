/*
 * Measures how far apart RGBA frames are, singly or as paired lists, and draws repeatable random
 * frames from a palette.
 */
#include "Loopra/SelfTest/FrameDifference.h"

#include <cstdlib>

namespace Loopra::SelfTest {

double frameDifference(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 255;
    // Rounds down to whole pixels, so leftover bytes are ignored and fewer than four bytes count
    // as no picture.
    const qsizetype pixels = a.size() / 4;
    if (pixels == 0)
        return 255;
    const auto* p = reinterpret_cast<const unsigned char*>(a.constData());
    const auto* q = reinterpret_cast<const unsigned char*>(b.constData());
    double sum = 0;
    for (qsizetype i = 0; i < pixels * 4; i += 4)
        sum += std::abs(p[i] - q[i]) + std::abs(p[i + 1] - q[i + 1]) + std::abs(p[i + 2] - q[i + 2]);
    // Red 3 off in every third pixel, for example, gives 1 / 3, or about 0.33.
    return sum / (3.0 * static_cast<double>(pixels));
}

double meanDifference(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    if (a.size() != b.size() || a.isEmpty())
        return 255;
    double sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += frameDifference(a[i], b[i]);
    return sum / static_cast<double>(a.size());
}

QByteArray randomFrame(int width, int height, const QByteArray& palette, std::uint64_t& state)
{
    // A negative side counts as zero and gives an empty frame.
    const qsizetype pixels = qsizetype(qMax(0, width)) * qMax(0, height);
    QByteArray frame(pixels * 4, char(255));
    // A palette under 765 bytes yields an opaque white frame and leaves the state as it was.
    if (palette.size() < 255 * 3)
        return frame;
    for (qsizetype i = 0; i < pixels; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 24 bits, so the signed value cannot be negative and the index stays
        // within 0 to 254.
        const auto drawn = static_cast<std::int32_t>(static_cast<std::uint32_t>(state >> 40));
        const int index = drawn % 255;
        for (int c = 0; c < 3; ++c)
            frame[i * 4 + c] = palette[index * 3 + c];
    }
    return frame;
}

} // namespace Loopra::SelfTest
