#include "Loopra/Gif/PaletteMapper.h"

#include <algorithm>

namespace Loopra {

PaletteMapper::PaletteMapper(const Palette& palette)
    : m_palette(palette),
      m_r(std::max(palette.count(), 1), 0),
      m_g(std::max(palette.count(), 1), 0),
      m_b(std::max(palette.count(), 1), 0),
      m_colours(palette.count()),
      m_table(new quint16[ColorHistogram::binCount])
{
    for (int k = 0; k < palette.count(); ++k) {
        m_r[k] = palette.red(k);
        m_g[k] = palette.green(k);
        m_b[k] = palette.blue(k);
        m_colours.set(k, float(m_r[k]), float(m_g[k]), float(m_b[k]));
    }
    std::fill_n(m_table.get(), ColorHistogram::binCount, unknownCell);
}

int PaletteMapper::decide(int r, int g, int b, int bin)
{
    const int r0 = r & ~3;
    const int g0 = g & ~3;
    const int b0 = b & ~3;
    const int t = nearest(r0, g0, b0);
    for (int k = 1; k < 8; ++k) {
        const int corner = nearest(r0 + ((k & 1) ? 3 : 0), g0 + ((k & 2) ? 3 : 0), b0 + ((k & 4) ? 3 : 0));
        if (corner != t) {
            m_table[bin] = mixedCell;
            return nearest(r, g, b);
        }
    }
    m_table[bin] = static_cast<quint16>(t);
    return t;
}

} // namespace Loopra
