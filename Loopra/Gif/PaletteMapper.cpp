#include "Loopra/Gif/PaletteMapper.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Loopra {

PaletteMapper::PaletteMapper(const Palette& palette)
    : m_palette(palette),
      m_r(std::max(palette.count(), 1), 0),
      m_g(std::max(palette.count(), 1), 0),
      m_b(std::max(palette.count(), 1), 0),
      m_colours(palette.count()),
      m_table(new quint16[ColorHistogram::binCount]),
      m_candidateAt(new quint32[ColorHistogram::binCount])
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
    const int low[3] = {r & ~3, g & ~3, b & ~3};
    const int count = std::min(m_palette.count(), 256);
    if (count < 2) {
        m_table[bin] = 0;
        return 0;
    }

    // A colour can be nearest somewhere in the cell only when its distance to
    // the cell's closest point is within the smallest distance any colour has
    // to the cell's farthest point. One pass over the palette, no branches.
    int closest[256];
    int bound = INT_MAX;
    for (int k = 0; k < count; ++k) {
        const int dr = m_r[k] - low[0];
        const int dg = m_g[k] - low[1];
        const int db = m_b[k] - low[2];
        const int gr = std::max(std::max(-dr, dr - 3), 0);
        const int gg = std::max(std::max(-dg, dg - 3), 0);
        const int gb = std::max(std::max(-db, db - 3), 0);
        const int fr = std::max(dr, 3 - dr);
        const int fg = std::max(dg, 3 - dg);
        const int fb = std::max(db, 3 - db);
        closest[k] = 2 * gr * gr + 4 * gg * gg + 3 * gb * gb;
        bound = std::min(bound, 2 * fr * fr + 4 * fg * fg + 3 * fb * fb);
    }
    const size_t start = m_candidates.size();
    m_candidates.push_back(0);
    for (int k = 0; k < count; ++k)
        if (closest[k] <= bound)
            m_candidates.push_back(static_cast<quint16>(k));
    const int candidates = static_cast<int>(m_candidates.size() - start - 1);
    m_candidates[start] = static_cast<quint16>(candidates);
    const quint16* list = &m_candidates[start];

    // The eight corners, the lowest first: one nearest colour for all of them
    // decides the cell.
    const int t = nearestOf(list, low[0], low[1], low[2]);
    bool uniform = candidates == 1;
    if (!uniform) {
        uniform = true;
        for (int k = 1; k < 8 && uniform; ++k)
            uniform = nearestOf(list, low[0] + ((k & 1) ? 3 : 0), low[1] + ((k & 2) ? 3 : 0),
                                low[2] + ((k & 4) ? 3 : 0)) == t;
    }
    if (uniform) {
        m_candidates.resize(start);
        m_table[bin] = static_cast<quint16>(t);
        return t;
    }
    m_table[bin] = mixedCell;
    m_candidateAt[bin] = static_cast<quint32>(start);
    return nearestOf(list, r, g, b);
}

} // namespace Loopra
