#include "Loopra/Gif/PaletteMapper.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Loopra {

namespace {

constexpr int blockCount = 16 * 16 * 16;

// Appends to `out` (after a length slot) every colour of `from` that can be
// nearest to some colour in the box low ... low + span − 1 on each channel: its
// distance to the box's closest point is within the smallest distance any of
// them has to the box's farthest point. `from` lists indices in rising order
// after its length; the result keeps that order.
void pickCandidates(const quint16* from, const qint32* red, const qint32* green, const qint32* blue, int r0, int g0,
                    int b0, int span, std::vector<quint16>& out)
{
    const int count = from[0];
    const int top = span - 1;
    int closest[256];
    int bound = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int k = from[i + 1];
        const int dr = red[k] - r0;
        const int dg = green[k] - g0;
        const int db = blue[k] - b0;
        const int gr = std::max(std::max(-dr, dr - top), 0);
        const int gg = std::max(std::max(-dg, dg - top), 0);
        const int gb = std::max(std::max(-db, db - top), 0);
        const int fr = std::max(dr, top - dr);
        const int fg = std::max(dg, top - dg);
        const int fb = std::max(db, top - db);
        closest[i] = 2 * gr * gr + 4 * gg * gg + 3 * gb * gb;
        bound = std::min(bound, 2 * fr * fr + 4 * fg * fg + 3 * fb * fb);
    }
    const size_t start = out.size();
    out.push_back(0);
    for (int i = 0; i < count; ++i)
        if (closest[i] <= bound)
            out.push_back(from[i + 1]);
    out[start] = static_cast<quint16>(out.size() - start - 1);
}

} // namespace

PaletteMapper::PaletteMapper(const Palette& palette)
    : m_palette(palette),
      m_r(std::max(palette.count(), 1), 0),
      m_g(std::max(palette.count(), 1), 0),
      m_b(std::max(palette.count(), 1), 0),
      m_colours(palette.count()),
      m_table(new quint16[ColorHistogram::binCount]),
      m_candidateAt(new quint32[ColorHistogram::binCount]),
      m_answerAt(new quint32[ColorHistogram::binCount]),
      m_blockAt(blockCount, -1)
{
    for (int k = 0; k < palette.count(); ++k) {
        m_r[k] = palette.red(k);
        m_g[k] = palette.green(k);
        m_b[k] = palette.blue(k);
        m_colours.set(k, float(m_r[k]), float(m_g[k]), float(m_b[k]));
    }
    std::fill_n(m_table.get(), ColorHistogram::binCount, unknownCell);
    if (palette.count() < 256)
        m_answers.reset(new uchar[size_t(ColorHistogram::binCount) * 64]);
}

PaletteMapper::~PaletteMapper() = default;

const quint16* PaletteMapper::blockCandidates(int r, int g, int b)
{
    const int block = (r >> 4) * 256 + (g >> 4) * 16 + (b >> 4);
    if (m_blockAt[block] < 0) {
        const int count = std::min(m_palette.count(), 256);
        std::vector<quint16> all(count + 1);
        all[0] = static_cast<quint16>(count);
        for (int k = 0; k < count; ++k)
            all[k + 1] = static_cast<quint16>(k);
        m_blockAt[block] = static_cast<qint32>(m_blockLists.size());
        pickCandidates(all.data(), m_r.data(), m_g.data(), m_b.data(), r & ~15, g & ~15, b & ~15, 16, m_blockLists);
    }
    return &m_blockLists[m_blockAt[block]];
}

void PaletteMapper::decide(int bin, int r0, int g0, int b0)
{
    if (m_palette.count() < 2) {
        m_table[bin] = 0;
        return;
    }
    const quint16* block = blockCandidates(r0, g0, b0);
    const size_t start = m_candidates.size();
    pickCandidates(block, m_r.data(), m_g.data(), m_b.data(), r0, g0, b0, 4, m_candidates);
    const quint16* list = &m_candidates[start];

    // The eight corners, the lowest first: one nearest colour for all of them
    // decides the cell.
    const int t = nearestOf(list, r0, g0, b0);
    bool uniform = true;
    if (list[0] > 1) {
        for (int k = 1; k < 8 && uniform; ++k)
            uniform = nearestOf(list, r0 + ((k & 1) ? 3 : 0), g0 + ((k & 2) ? 3 : 0), b0 + ((k & 4) ? 3 : 0)) == t;
    }
    if (uniform) {
        m_candidates.resize(start);
        m_table[bin] = static_cast<quint16>(t);
        return;
    }
    m_table[bin] = mixedCell;
    m_candidateAt[bin] = static_cast<quint32>(start);
    if (m_answers) {
        m_answerAt[bin] = m_mixedCells * 64;
        std::memset(m_answers.get() + m_answerAt[bin], notKnown, 64);
        ++m_mixedCells;
    }
}

int PaletteMapper::slowLookup(int r, int g, int b, int bin)
{
    if (m_table[bin] == unknownCell)
        decide(bin, r & ~3, g & ~3, b & ~3);
    const quint16 value = m_table[bin];
    if (value != mixedCell)
        return value;
    const int index = nearestOf(&m_candidates[m_candidateAt[bin]], r, g, b);
    if (m_answers)
        m_answers[m_answerAt[bin] + pointIn(r, g, b)] = static_cast<uchar>(index);
    return index;
}

} // namespace Loopra
