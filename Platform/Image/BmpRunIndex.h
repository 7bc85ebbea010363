#pragma once

#include "Platform/Image/BmpRunWalk.h"

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <vector>

namespace Platform {

// Where the writing of a BMP's run-length data shows in its picture, so that
// a few rows can be decoded by walking only the data whose writing shows in
// them.
//
// Data can write over what it wrote before again and again: a run of a later
// row goes on past its row's end into the rows decoded before it, and a jump
// of (0, 0) takes the walk back to its row's last pixel (see BmpRunWalk), so
// the data that writes in a few rows can be hundreds of times the data whose
// writing shows there. A byte of the picture shows what the last command to
// write it wrote. The picture is noted in cells, each a stretch of one row
// of at most 256 bytes, and each cell notes the stretch of data from the
// first to the last of the commands that write last in some of its bytes:
// walking that stretch alone, in its order, paints the cell as the whole
// walk does, as every byte's last writer is in it and none after it writes
// there.
//
// The last writers are found by walking the data twice: once forwards, as
// Qt's decoder does (noteCommand), noting where the walk stands every 64 KB
// of the data or so; then from its end back to its start (finish), 64 KB at
// a time from where the forward walk stood, over a map of the bytes later
// commands wrote, a bit a byte: what a command writes that the map does not
// hold yet, it writes last.
//
// Where a cell's last writers lie far apart in the data, it notes a stretch
// for each group of them (at most nearAtMost apart), so a strip of rows
// costs its cells, and the commands that write last in them with a little
// data around each. The notes take 16 bytes a cell, from the first to the
// last byte the data writes, and 20 for each further stretch, which are few:
// the walk's row never goes down, so at any point in the data what the data
// after it writes over meets what it leaves in a few places only, and each
// further stretch leaves out more than nearAtMost of the data.
class BmpRunIndex {
public:
    // Reads `count` bytes of the file from `offset` into `into`: false when
    // they cannot all be read.
    using Read = std::function<bool(qint64 offset, char* into, qint64 count)>;

    // A cell is at most this long, and never goes past its row's end.
    static constexpr qint64 cellLength = 256;
    // A cell's last writers at most this much of the data apart are noted
    // in one stretch, with the data between.
    static constexpr qint64 nearAtMost = 256;

    BmpRunIndex(const BmpRunWalk& walk, int height);

    // After each command the forward walk reads (BmpRunWalk::walkAll): where
    // it stands next, and the stretch of the picture the command wrote
    // (first == past when none).
    void noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past);

    // Once the forward walk has ended at `end`, in a file `length` bytes
    // long: walks the data again from its end back, reading it by `read`.
    // False when it cannot be read, or reads otherwise than before (the file
    // changed).
    bool finish(const BmpRunWalk& walk, const BmpRunWalk::Place& end, qint64 length, const Read& read);

    // The data whose writing shows in the rows from `top` (counted from the
    // picture's top), `count` of them, between bytes `left` and `right` of
    // each: visit(place, until, first, past) for each stretch of it, where
    // walking from `place` to the data's offset `until` paints the picture
    // from offset `first` to `past` (cells of one row) as the whole walk
    // does, once the stretches for those cells that end before `until` have
    // been walked. Gives how many cells were looked at.
    template <typename Visit>
    qint64 writing(int top, int count, qint64 left, qint64 right, Visit&& visit) const;

    // The cells noted.
    qint64 cells() const { return qint64(m_cells.size()); }

private:
    // Offsets in the picture fit 32 bits: BmpRows takes no picture of more
    // than ImageLoad::pixelLimit pixels, each row padded by at most three;
    // and the file's, as it reads no longer file.
    struct Place {
        quint32 at = 0;
        quint32 x = 0;
        qint32 row = 0;
    };
    // A stretch of the data holding some of the commands that write last in
    // a cell: where the walk stands before its first, and the data's offset
    // past its last; 0 when none.
    struct Stretch {
        Place from;
        quint32 until = 0;
    };
    // A further stretch of a cell (m_cells' is the first in the data).
    struct Further {
        quint32 cell = 0;
        Stretch stretch;
    };
    // A command the backward walk notes: where the walk stood before it, the
    // data's offset past it, and the stretch of the picture it wrote.
    struct Command {
        Place from;
        quint32 until = 0;
        quint32 first = 0;
        quint32 past = 0;
    };

    static Place packed(const BmpRunWalk::Place& place) { return {quint32(place.at), quint32(place.x), place.row}; }
    BmpRunWalk::Place unpacked(const Place& place) const;
    qint64 cellOf(qint64 offset) const;
    // Notes where `command` writes last, beyond what later commands wrote
    // (`written`, a bit a byte from m_first), and marks it written.
    void noteLast(const Command& command, std::vector<quint64>& written);

    qint64 m_stride = 0;
    int m_height = 0;
    qint64 m_cellsPerRow = 0;
    // The forward walk's place every segmentData of the data or so, and
    // last where it ended: the backward walk's starting points.
    std::vector<Place> m_segments;
    // The stretch of the picture the data writes in, and the cells noted:
    // from m_firstCell on, to the one holding the last byte written.
    qint64 m_first = 0;
    qint64 m_past = 0;
    qint64 m_firstCell = 0;
    std::vector<Stretch> m_cells;
    // By cell, from m_firstCell.
    std::vector<Further> m_further;
};

template <typename Visit>
qint64 BmpRunIndex::writing(int top, int count, qint64 left, qint64 right, Visit&& visit) const
{
    if (count <= 0 || left >= right)
        return 0;
    qint64 looked = 0;
    const auto walk = [&](const Stretch& stretch, qint64 first, qint64 past) {
        const BmpRunWalk::Place place = unpacked(stretch.from);
        visit(place, qint64(stretch.until), first, past);
    };
    auto further = std::lower_bound(m_further.begin(), m_further.end(), qint64(top) * m_cellsPerRow - m_firstCell,
                                    [](const Further& one, qint64 cell) { return qint64(one.cell) < cell; });
    for (qint64 row = top; row < qint64(top) + count; ++row) {
        const qint64 rowStart = row * m_stride;
        // Cells side by side in the row whose first stretches meet are walked
        // as one; a command paints no more of one row than it writes.
        Stretch joined;
        qint64 first = 0;
        qint64 past = 0;
        for (qint64 column = left / cellLength * cellLength; column < right; column += cellLength) {
            ++looked;
            const qint64 index = row * m_cellsPerRow + column / cellLength - m_firstCell;
            if (index < 0 || index >= qint64(m_cells.size()) || m_cells[size_t(index)].until == 0)
                continue;
            const Stretch& cell = m_cells[size_t(index)];
            const qint64 cellFirst = rowStart + column;
            const qint64 cellPast = rowStart + std::min(column + cellLength, m_stride);
            for (; further != m_further.end() && qint64(further->cell) <= index; ++further)
                if (qint64(further->cell) == index)
                    walk(further->stretch, cellFirst, cellPast);
            if (joined.until != 0 && cell.from.at <= joined.until && joined.from.at <= cell.until) {
                if (cell.from.at < joined.from.at)
                    joined.from = cell.from;
                joined.until = std::max(joined.until, cell.until);
                past = cellPast;
                continue;
            }
            if (joined.until != 0)
                walk(joined, first, past);
            joined = cell;
            first = cellFirst;
            past = cellPast;
        }
        if (joined.until != 0)
            walk(joined, first, past);
    }
    return looked;
}

} // namespace Platform
