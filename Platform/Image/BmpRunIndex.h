#pragma once

#include "Platform/Image/BmpRunWalk.h"

#include <QtGlobal>

#include <vector>

namespace Platform {

// Where a BMP's run-length data writes in its picture, noted in one walk
// (BmpRunWalk), so that a few rows can be decoded by walking only the data
// that writes in them, in its order. The data is noted in pieces, each a
// stretch of commands with where the walk stands at its start and the
// stretch of the picture it writes in. A piece ends within a few rows of
// the picture, a stretch of the picture and of the data (see noteCommand),
// so a piece walked for rows it barely reaches costs little, and the noted
// pieces take little memory beside the picture. Pieces that write nothing
// are not kept.
//
// Pieces of the rows asked for are found by the rows they walk (the rows
// only rise through the data); pieces of rows above whose runs pass into
// them (see BmpRunWalk), by the furthest each writes, held in a tree of
// maxima.
class BmpRunIndex {
public:
    explicit BmpRunIndex(const BmpRunWalk& walk, int height);

    // After each command the walk reads: where the walk stands next, and
    // the stretch of the picture the command wrote (first == past when none).
    void noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past);
    // Once the walk has ended, where Qt's decoder stopped reading.
    void finish(const BmpRunWalk::Place& end);

    // Each piece that writes in the picture from `from` to `to` (offsets in
    // the picture), in the data's order: visit(place, until), from the
    // walk's place at the piece's start to the data's offset past its last
    // command.
    template <typename Visit>
    void writing(qint64 from, qint64 to, Visit&& visit) const;

    qint64 pieces() const { return qint64(m_pieces.size()); }

private:
    struct Piece {
        BmpRunWalk::Place from;
        qint64 until = 0;   // the data's offset past its last command
        qint64 first = 0;   // the stretch of the picture it writes in
        qint64 past = 0;
        int lastRow = 0;    // the highest row it walks, counted from the bottom
    };

    void close(const BmpRunWalk::Place& next);
    template <typename Visit>
    void visitFrom(size_t node, size_t low, size_t high, size_t firstPiece, qint64 from, qint64 to,
                   Visit& visit) const;

    qint64 m_stride = 0;
    int m_height = 0;
    Piece m_open;
    bool m_opened = false;
    std::vector<Piece> m_pieces;
    // The furthest any piece under each node of a binary tree over the
    // pieces writes: node 1 covers them all, node n's children are 2n, 2n+1.
    std::vector<qint64> m_furthest;
    size_t m_leaves = 0;
};

template <typename Visit>
void BmpRunIndex::writing(qint64 from, qint64 to, Visit&& visit) const
{
    if (m_pieces.empty() || from >= to)
        return;
    // A piece writes at or after the start of the highest row it walks.
    const auto firstPiece = size_t(std::partition_point(m_pieces.begin(), m_pieces.end(), [&](const Piece& piece) {
                                       return (qint64(m_height) - 1 - piece.lastRow) * m_stride >= to;
                                   }) - m_pieces.begin());
    visitFrom(1, 0, m_leaves, firstPiece, from, to, visit);
}

template <typename Visit>
void BmpRunIndex::visitFrom(size_t node, size_t low, size_t high, size_t firstPiece, qint64 from, qint64 to,
                            Visit& visit) const
{
    if (high <= firstPiece || low >= m_pieces.size() || m_furthest[node] <= from)
        return;
    if (high - low == 1) {
        const Piece& piece = m_pieces[low];
        if (piece.first < to)
            visit(piece.from, piece.until);
        return;
    }
    const size_t middle = (low + high) / 2;
    visitFrom(2 * node, low, middle, firstPiece, from, to, visit);
    visitFrom(2 * node + 1, middle, high, firstPiece, from, to, visit);
}

} // namespace Platform
