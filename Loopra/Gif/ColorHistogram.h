#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <memory>

namespace Loopra {

// Colour counts of sample frames in 2^18 bins: the top 6 bits of each channel,
// red most significant. Counting a pixel is a shift and four additions.
class ColorHistogram {
public:
    static constexpr int binCount = 1 << 18;

    ColorHistogram();

    static int bin(int r, int g, int b) { return (r >> 2) * 4096 + (g >> 2) * 64 + (b >> 2); }

    // Counts pixel 0 and every `every`-th pixel after it of an RGBX frame, up
    // to the last whole pixel. `every` below 1 counts as 1.
    void add(const QByteArray& frame, int every);
    void add(const uchar* rgbx, qsizetype bytes, int every);

    quint32 count(int bin) const { return m_counts[bin]; }
    // Channel sums are 64-bit: a bin fed by many large samples would wrap a
    // 32-bit sum long before its count does, and its mean colour with it.
    quint64 sumR(int bin) const { return m_sums[3 * bin]; }
    quint64 sumG(int bin) const { return m_sums[3 * bin + 1]; }
    quint64 sumB(int bin) const { return m_sums[3 * bin + 2]; }

private:
    std::unique_ptr<quint32[]> m_counts;
    std::unique_ptr<quint64[]> m_sums; // R, G, B per bin, side by side
};

} // namespace Loopra
