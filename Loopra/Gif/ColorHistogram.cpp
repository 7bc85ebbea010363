#include "Loopra/Gif/ColorHistogram.h"

namespace Loopra {

ColorHistogram::ColorHistogram()
    : m_counts(new quint32[binCount]()), m_sums(new quint64[3 * binCount]())
{
}

void ColorHistogram::add(const QByteArray& frame, int every)
{
    add(reinterpret_cast<const uchar*>(frame.constData()), frame.size(), every);
}

void ColorHistogram::add(const uchar* rgbx, qsizetype bytes, int every)
{
    const qsizetype pixels = bytes / 4;
    const qsizetype step = every < 1 ? 1 : every;
    quint32* counts = m_counts.get();
    quint64* sums = m_sums.get();
    for (qsizetype i = 0; i < pixels; i += step) {
        const uchar* p = rgbx + 4 * i;
        const int b = bin(p[0], p[1], p[2]);
        counts[b] += 1;
        sums[3 * b] += p[0];
        sums[3 * b + 1] += p[1];
        sums[3 * b + 2] += p[2];
    }
}

} // namespace Loopra
