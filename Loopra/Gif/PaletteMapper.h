#pragma once

#include "Loopra/Gif/ColorHistogram.h"
#include "Loopra/Gif/ColourTable.h"
#include "Loopra/Gif/Palette.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <vector>

namespace Loopra {

// Nearest palette colour of a pixel, with a cache per 4 × 4 × 4 cell of
// colours: a cell whose eight corners share one nearest colour is answered by
// one table read from then on. Nearest regions of this distance are convex, so
// that answer is always the exact one. A mixed cell is answered exactly for
// every colour in it; to keep that cheap, each mixed cell keeps the few
// palette colours that can be nearest anywhere in it, and the answer for each
// of its 64 colours once found. All of this gives the same index a search of
// the whole palette gives.
//
// Several threads may look up at once (the encoder quantises frames side by
// side with one mapper): a cell is published only when its candidates and
// answers are in place, deciding a cell takes a lock, and an answer written
// twice is the same answer.
class PaletteMapper {
public:
    static constexpr quint16 unknownCell = 0xFFFF;
    static constexpr quint16 mixedCell = 0xFFFE;

    explicit PaletteMapper(const Palette& palette);
    ~PaletteMapper();
    PaletteMapper(const PaletteMapper&) = delete;
    PaletteMapper& operator=(const PaletteMapper&) = delete;

    const Palette& palette() const { return m_palette; }

    // The palette colour at the smallest 2 dr² + 4 dg² + 3 db², the lowest
    // index among equals; 0 for an empty palette.
    int nearest(int r, int g, int b) const { return m_colours.nearest(float(r), float(g), float(b)); }

    // The index for a pixel through the cell cache; may fill the cache.
    int lookup(int r, int g, int b) { return Lookup(*this)(r, g, b); }

    quint16 cell(int bin) const { return load(m_table[bin]); }

    // Channel values of colour k; an empty palette reads as one black colour.
    int red(int k) const { return m_r[k]; }
    int green(int k) const { return m_g[k]; }
    int blue(int k) const { return m_b[k]; }

    // The lookup for hot loops: the cache's addresses taken once, so that
    // writes of the caller's own bytes do not make the compiler fetch them
    // again for every pixel. Valid while the mapper lives.
    class Lookup {
    public:
        explicit Lookup(PaletteMapper& mapper)
            : m_mapper(&mapper), m_table(mapper.m_table.get()), m_answerAt(mapper.m_answerAt.get()),
              m_answers(mapper.m_answers.get())
        {
        }

        int operator()(int r, int g, int b) const
        {
            const int bin = ColorHistogram::bin(r, g, b);
            const quint16 value = load(m_table[bin]);
            if (value < mixedCell)
                return value;
            if (value == mixedCell && m_answers) {
                const uchar known = loadAnswer(m_answers[m_answerAt[bin] + pointIn(r, g, b)]);
                if (known != notKnown)
                    return known;
            }
            return m_mapper->slowLookup(r, g, b, bin);
        }

    private:
        PaletteMapper* m_mapper;
        const quint16* m_table;
        const quint32* m_answerAt;
        const uchar* m_answers;
    };

private:
    static constexpr uchar notKnown = 0xFF;
    static int pointIn(int r, int g, int b) { return ((r & 3) << 4) | ((g & 3) << 2) | (b & 3); }
    // A cell's value is read with acquire and written with release: whoever
    // sees "mixed" also sees that cell's candidates and answers.
    static quint16 load(const quint16& value)
    {
        return std::atomic_ref<quint16>(const_cast<quint16&>(value)).load(std::memory_order_acquire);
    }
    static void publish(quint16& cell, quint16 value)
    {
        std::atomic_ref<quint16>(cell).store(value, std::memory_order_release);
    }
    static uchar loadAnswer(const uchar& answer)
    {
        return std::atomic_ref<uchar>(const_cast<uchar&>(answer)).load(std::memory_order_relaxed);
    }

    int slowLookup(int r, int g, int b, int bin);
    void decide(int bin, int r0, int g0, int b0);
    const quint16* blockCandidates(int r, int g, int b);
    quint16* keep(const quint16* list);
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
    // Per mixed cell: its candidates, and where its 64 answers are.
    std::unique_ptr<const quint16*[]> m_candidatesOf;
    std::unique_ptr<quint32[]> m_answerAt;
    // Answers of the mixed cells, 64 each, reserved for every cell at once so
    // the block never moves; the system only provides the pages touched.
    // None for a palette of 256 colours, whose last index would read as unknown.
    std::unique_ptr<uchar[]> m_answers;

    // What deciding a cell changes, under the lock.
    QMutex m_deciding;
    quint32 m_mixedCells = 0;
    // Candidate lists live in chunks that never move once written.
    std::vector<std::unique_ptr<quint16[]>> m_chunks;
    int m_chunkUsed = 0;
    // Candidates per 16 × 16 × 16 block of colours, from which a cell's own
    // candidates are picked: offsets into m_blockLists, -1 until needed.
    std::vector<qint32> m_blockAt;
    std::vector<quint16> m_blockLists;
};

} // namespace Loopra
