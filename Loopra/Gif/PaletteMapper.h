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
// the cached answer is always the exact one. A mixed cell is searched exactly
// for every pixel, but only among the colours that can be nearest anywhere in
// it (found once per cell), which gives the same answer as the whole palette
// at a fraction of the cost. One mapper per encoder; lookups write the cache
// without a lock.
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
        return value == mixedCell ? nearestOf(&m_candidates[m_candidateAt[bin]], r, g, b) : decide(r, g, b, bin);
    }

    quint16 cell(int bin) const { return m_table[bin]; }

    // Channel values of colour k; an empty palette reads as one black colour.
    int red(int k) const { return m_r[k]; }
    int green(int k) const { return m_g[k]; }
    int blue(int k) const { return m_b[k]; }

private:
    int decide(int r, int g, int b, int bin);
    // The nearest among a candidate list: its length, then indices in rising order.
    int nearestOf(const quint16* list, int r, int g, int b) const
    {
        const int count = list[0];
        int best = list[1];
        int bestDistance = distance(best, r, g, b);
        for (int i = 2; i <= count; ++i) {
            const int k = list[i];
            const int d = distance(k, r, g, b);
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        return best;
    }
    int distance(int k, int r, int g, int b) const
    {
        const int dr = r - m_r[k];
        const int dg = g - m_g[k];
        const int db = b - m_b[k];
        return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    }

    Palette m_palette;
    std::vector<qint32> m_r, m_g, m_b;
    ColourTable m_colours;
    std::unique_ptr<quint16[]> m_table;
    std::unique_ptr<quint32[]> m_candidateAt; // per mixed cell: where its list starts
    std::vector<quint16> m_candidates;
};

} // namespace Loopra
