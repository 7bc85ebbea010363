#pragma once

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/ColourTable.h"
#include "Loopra/Gif/Palette.h"

#include <memory>
#include <vector>

namespace Loopra {

// Nearest palette colour of a pixel, with a cache per 4 × 4 × 4 cell of
// colours: a cell whose eight corners share one nearest colour is answered by
// one table read from then on. Nearest regions of this distance are convex, so
// the cached answer is always the exact one. One mapper per encoder; lookups
// write the cache without a lock.
class PaletteMapper {
public:
    static constexpr quint16 unknownCell = 0xFFFF;
    static constexpr quint16 mixedCell = 0xFFFE;

    explicit PaletteMapper(const Palette& palette);

    const Palette& palette() const { return m_palette; }

    // The palette colour at the smallest 2 dr² + 4 dg² + 3 db², the lowest
    // index among equals; 0 for an empty palette.
    int nearest(int r, int g, int b) const { return m_colours.nearest(float(r), float(g), float(b)); }

    int lookup(int r, int g, int b)
    {
        const int bin = ColorHistogram::bin(r, g, b);
        const quint16 value = m_table[bin];
        if (value < mixedCell)
            return value;
        return value == mixedCell ? nearest(r, g, b) : decide(r, g, b, bin);
    }

    quint16 cell(int bin) const { return m_table[bin]; }

    // Channel values of colour k; an empty palette reads as one black colour.
    int red(int k) const { return m_r[k]; }
    int green(int k) const { return m_g[k]; }
    int blue(int k) const { return m_b[k]; }

private:
    int decide(int r, int g, int b, int bin);

    Palette m_palette;
    std::vector<qint32> m_r, m_g, m_b;
    ColourTable m_colours;
    std::unique_ptr<quint16[]> m_table;
};

} // namespace Loopra
