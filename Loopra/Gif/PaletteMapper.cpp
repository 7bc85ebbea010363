#include "Loopra/Gif/PaletteMapper.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace Loopra {

namespace {

constexpr int blockCount = 16 * 16 * 16;
constexpr int chunkEntries = 1 << 16;

// Writes to `out` (its length first) every colour of `from` that can be
// nearest to some colour in the box low ... low + span − 1 on each channel: its
// distance to the box's closest point is within the smallest distance any of
// them has to the box's farthest point. `from` lists indices in rising order
// after its length; the result keeps that order. `out` holds 257 entries.
void pickCandidates(const quint16* from, const qint32* red, const qint32* green, const qint32* blue, int r0, int g0,
                    int b0, int span, quint16* out)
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
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (closest[i] <= bound)
            out[++kept] = from[i + 1];
    out[0] = static_cast<quint16>(kept);
}

} // namespace

PaletteMapper::PaletteMapper(const Palette& palette)
    : m_palette(palette),
      m_r(std::max(palette.count(), 1), 0),
      m_g(std::max(palette.count(), 1), 0),
      m_b(std::max(palette.count(), 1), 0),
      m_colours(palette.count()),
      m_table(new quint16[ColorHistogram::binCount]),
      m_candidatesOf(new const quint16*[ColorHistogram::binCount]),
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
        quint16 all[257];
        all[0] = static_cast<quint16>(count);
        for (int k = 0; k < count; ++k)
            all[k + 1] = static_cast<quint16>(k);
        quint16 picked[257];
        pickCandidates(all, m_r.data(), m_g.data(), m_b.data(), r & ~15, g & ~15, b & ~15, 16, picked);
        m_blockAt[block] = static_cast<qint32>(m_blockLists.size());
        m_blockLists.insert(m_blockLists.end(), picked, picked + picked[0] + 1);
    }
    return &m_blockLists[m_blockAt[block]];
}

quint16* PaletteMapper::keep(const quint16* list)
{
    const int length = list[0] + 1;
    if (m_chunks.empty() || m_chunkUsed + length > chunkEntries) {
        m_chunks.emplace_back(new quint16[chunkEntries]);
        m_chunkUsed = 0;
    }
    quint16* kept = m_chunks.back().get() + m_chunkUsed;
    std::memcpy(kept, list, sizeof(quint16) * length);
    m_chunkUsed += length;
    return kept;
}

void PaletteMapper::decide(int bin, int r0, int g0, int b0)
{
    if (m_palette.count() < 2) {
        publish(m_table[bin], 0);
        return;
    }
    quint16 list[257];
    pickCandidates(blockCandidates(r0, g0, b0), m_r.data(), m_g.data(), m_b.data(), r0, g0, b0, 4, list);

    // The eight corners, the lowest first: one nearest colour for all of them
    // decides the cell.
    const int t = nearestOf(list, r0, g0, b0);
    bool uniform = true;
    if (list[0] > 1) {
        for (int k = 1; k < 8 && uniform; ++k)
            uniform = nearestOf(list, r0 + ((k & 1) ? 3 : 0), g0 + ((k & 2) ? 3 : 0), b0 + ((k & 4) ? 3 : 0)) == t;
    }
    if (uniform) {
        publish(m_table[bin], static_cast<quint16>(t));
        return;
    }
    m_candidatesOf[bin] = keep(list);
    if (m_answers) {
        m_answerAt[bin] = m_mixedCells * 64;
        std::memset(m_answers.get() + m_answerAt[bin], notKnown, 64);
        ++m_mixedCells;
    }
    publish(m_table[bin], mixedCell);
}

int PaletteMapper::slowLookup(int r, int g, int b, int bin)
{
    quint16 value = load(m_table[bin]);
    if (value == unknownCell) {
        const QMutexLocker locker(&m_deciding);
        // Another thread may have decided it meanwhile.
        if (load(m_table[bin]) == unknownCell)
            decide(bin, r & ~3, g & ~3, b & ~3);
        value = load(m_table[bin]);
    }
    if (value != mixedCell)
        return value;
    const int index = nearestOf(m_candidatesOf[bin], r, g, b);
    if (m_answers)
        std::atomic_ref<uchar>(m_answers[m_answerAt[bin] + pointIn(r, g, b)])
            .store(static_cast<uchar>(index), std::memory_order_relaxed);
    return index;
}

} // namespace Loopra
