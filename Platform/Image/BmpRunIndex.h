#pragma once

#include "Platform/Image/BmpRunWalk.h"

#include <QtGlobal>

#include <algorithm>
#include <deque>
#include <vector>

namespace Platform {

// Where a BMP's run-length data writes in its picture, noted in one walk
// (BmpRunWalk), so that a few rows can be decoded by walking only the data
// that writes in them, in its order. The data is noted in pieces, each a
// stretch of commands with where the walk stands at its start and the
// stretch of the picture it writes in. A piece writes within a short
// stretch of the picture, and ends within a few rows and a stretch of the
// data (see noteCommand), so a piece walked for rows it barely reaches
// costs little, and the noted pieces take little memory beside the data.
// Pieces that write nothing are not kept.
//
// A run of a later row can go on past its row's end into the rows decoded
// before it (see BmpRunWalk), so any piece may write in any rows. Pieces
// are found by where they start writing, kept in buckets of the picture a
// piece's stretch long: the pieces of a few rows lie in their buckets and
// the one before. And where data writes over what it wrote before, only
// the last of it counts: the picture is noted in cells, each with the first
// piece of the last stretch of data that wrote all of it, so pieces before
// those of a few rows' cells are never looked at. Finding the pieces of a
// few rows costs in proportion to the pieces found, however the data
// sweeps the picture.
class BmpRunIndex {
public:
    explicit BmpRunIndex(const BmpRunWalk& walk, int height);

    // After each command the walk reads: where the walk stands next, and
    // the stretch of the picture the command wrote (first == past when none).
    void noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past);
    // Once the walk has ended, where Qt's decoder stopped reading.
    void finish(const BmpRunWalk::Place& end);

    // Each piece that writes in the picture from `from` to `to` (offsets in
    // the picture), in the data's order, but those whose writing there later
    // data wrote all over: visit(place, until), from the walk's place at the
    // piece's start to the data's offset past its last command. Gives how
    // many pieces were looked at to find them.
    template <typename Visit>
    qint64 writing(qint64 from, qint64 to, Visit&& visit) const;

    qint64 pieces() const { return qint64(m_pieces.size()); }

private:
    // A piece writes within this much of the picture, and a bucket is as
    // long; the picture's cells are shorter, so the runs of a few commands
    // write all of one.
    static constexpr qint64 pieceSpan = 4 * 1024;
    static constexpr qint64 bucketLength = pieceSpan;
    static constexpr qint64 cellLength = 256;

    // Offsets in the picture fit 32 bits: a picture holds at most
    // ImageLoad::pixelLimit pixels, each row padded by at most three; and
    // the file's, as BmpRows reads no longer file.
    struct Piece {
        quint32 at = 0;      // the data's offset of its first command
        quint32 x = 0;       // where the walk stands there (BmpRunWalk::Place)
        qint32 row = 0;
        quint32 length = 0;  // of its commands in the data
        quint32 first = 0;   // the stretch of the picture it writes in
        quint32 past = 0;
    };
    // The contiguous stretch of the picture the data writes at present.
    struct Stretch {
        qint64 first = -1;
        qint64 past = -1;
        // The piece that wrote the start of the cell `past` lies in, plus
        // one; none (0) when that start lies before the stretch.
        quint32 cellStart = 0;
    };

    void close(const BmpRunWalk::Place& next);
    void noteStretch(qint64 first, qint64 past);
    qint64 rowStart(int row) const { return (qint64(m_height) - 1 - row) * m_stride; }

    qint64 m_stride = 0;
    int m_height = 0;
    // The piece being noted, where the walk stood before the last command,
    // and the stretch of the picture it writes in (first == past: none yet).
    BmpRunWalk::Place m_openFrom;
    BmpRunWalk::Place m_last;
    qint64 m_openFirst = 0;
    qint64 m_openPast = 0;
    Stretch m_stretch;
    // Held in blocks: a vector's growth would hold it twice over, at its peak.
    std::deque<Piece> m_pieces;
    // The pieces by the bucket their stretch starts in, each bucket's in
    // the data's order: bucket b's are m_bucketed[m_buckets[b]] up to
    // m_bucketed[m_buckets[b + 1]].
    std::vector<quint32> m_buckets;
    std::vector<quint32> m_bucketed;
    // For each cell, the first piece, plus one, of the last stretch that
    // wrote all of it; 0 when none did.
    std::vector<quint32> m_cells;
};

template <typename Visit>
qint64 BmpRunIndex::writing(qint64 from, qint64 to, Visit&& visit) const
{
    if (m_pieces.empty() || from >= to)
        return 0;
    // The earliest piece whose writing here is not all written over.
    quint32 earliest = quint32(m_pieces.size());
    for (qint64 cell = from / cellLength; cell * cellLength < to && earliest > 0; ++cell)
        earliest = std::min(earliest, cell < qint64(m_cells.size()) && m_cells[size_t(cell)] > 0
                                          ? m_cells[size_t(cell)] - 1
                                          : 0u);
    // A piece that writes from `to` on starts in a bucket up to to's; one
    // that writes before `from` started in from's, or the one before.
    const qint64 buckets = qint64(m_buckets.size()) - 1;
    const qint64 firstBucket = std::max<qint64>(0, from - pieceSpan + 1) / bucketLength;
    const qint64 lastBucket = std::min((to - 1) / bucketLength, buckets - 1);
    std::vector<quint32> found;
    qint64 looked = 0;
    bool inOrder = true;
    for (qint64 b = firstBucket; b <= lastBucket; ++b) {
        const auto begin = m_bucketed.begin() + m_buckets[size_t(b)];
        const auto end = m_bucketed.begin() + m_buckets[size_t(b + 1)];
        for (auto piece = std::lower_bound(begin, end, earliest); piece != end; ++piece) {
            ++looked;
            const Piece& one = m_pieces[*piece];
            if (one.first >= to || one.past <= from)
                continue;
            inOrder = inOrder && (found.empty() || found.back() < *piece);
            found.push_back(*piece);
        }
    }
    if (!inOrder)
        std::sort(found.begin(), found.end());
    for (const quint32 index : found) {
        const Piece& piece = m_pieces[index];
        BmpRunWalk::Place place;
        place.at = piece.at;
        place.x = piece.x;
        place.row = piece.row;
        place.to = rowStart(piece.row) + piece.x;
        visit(std::as_const(place), qint64(piece.at) + piece.length);
    }
    return looked;
}

} // namespace Platform
