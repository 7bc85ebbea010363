#include "Platform/Image/BmpRunIndex.h"

#include <QByteArray>

#include <bit>

namespace Platform {
namespace {

// The backward walk takes the data this much at a time, or a little more:
// its commands are held at once.
constexpr qint64 segmentData = 64 * 1024;

// The first offset from `at` up to `end` whose bit in `bits` is `set`; `end` when none.
qint64 nextWith(const std::vector<quint64>& bits, qint64 at, qint64 end, bool set)
{
    while (at < end) {
        quint64 word = bits[size_t(at / 64)];
        if (!set)
            word = ~word;
        word &= ~quint64(0) << (at % 64);
        if (word != 0)
            return std::min(end, at / 64 * 64 + std::countr_zero(word));
        at = at / 64 * 64 + 64;
    }
    return end;
}

// Sets the bits from `at` up to `end`.
void setBits(std::vector<quint64>& bits, qint64 at, qint64 end)
{
    while (at < end) {
        const qint64 inWord = std::min<qint64>(64 - at % 64, end - at);
        const quint64 ones = inWord == 64 ? ~quint64(0) : ((quint64(1) << inWord) - 1) << (at % 64);
        bits[size_t(at / 64)] |= ones;
        at += inWord;
    }
}

} // namespace

BmpRunIndex::BmpRunIndex(const BmpRunWalk& walk, int height)
    : m_stride(walk.stride())
    , m_height(height)
    , m_cellsPerRow((walk.stride() + cellLength - 1) / cellLength)
    , m_segments{packed(walk.start())}
{
}

BmpRunWalk::Place BmpRunIndex::unpacked(const Place& place) const
{
    BmpRunWalk::Place unpacked;
    unpacked.at = place.at;
    unpacked.x = place.x;
    unpacked.row = place.row;
    unpacked.to = (qint64(m_height) - 1 - place.row) * m_stride + place.x;
    return unpacked;
}

qint64 BmpRunIndex::cellOf(qint64 offset) const
{
    const qint64 row = offset / m_stride;
    return row * m_cellsPerRow + (offset - row * m_stride) / cellLength;
}

void BmpRunIndex::noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past)
{
    if (first < past) {
        m_first = m_first < m_past ? std::min(m_first, first) : first;
        m_past = std::max(m_past, past);
    }
    if (next.at - m_segments.back().at >= segmentData)
        m_segments.push_back(packed(next));
}

bool BmpRunIndex::finish(const BmpRunWalk& walk, const BmpRunWalk::Place& end, qint64 length, const Read& read)
{
    m_segments.push_back(packed(end));
    if (m_first >= m_past) {
        m_segments = {};
        return true;
    }
    m_firstCell = cellOf(m_first);
    m_cells.assign(size_t(cellOf(m_past - 1) - m_firstCell + 1), Stretch{});
    std::vector<quint64> written(size_t((m_past - m_first + 63) / 64), 0);
    std::vector<Command> commands;
    QByteArray bytes;
    for (size_t segment = m_segments.size() - 1; segment-- > 0;) {
        const qint64 until = m_segments[segment + 1].at;
        BmpRunWalk::Place place = unpacked(m_segments[segment]);
        const qint64 size = std::min(until, length) - place.at;
        bytes.resize(std::max<qint64>(size, 0));
        if (size > 0 && !read(place.at, bytes.data(), size))
            return false;
        const BmpRunWalk::Held held{reinterpret_cast<const uchar*>(bytes.constData()), place.at, bytes.size()};
        commands.clear();
        while (place.at < until) {
            const Place from = packed(place);
            BmpRunWalk::Wrote wrote;
            const BmpRunWalk::Step step = walk.step<false>(held, place, wrote);
            // An end of line past the top row ends the walk, read whole.
            if (step == BmpRunWalk::Step::ended)
                break;
            if (step == BmpRunWalk::Step::refused)
                return false;
            if (wrote.first < wrote.past) {
                if (wrote.first < m_first || wrote.past > m_past)
                    return false;
                commands.push_back({from, quint32(place.at), quint32(wrote.first), quint32(wrote.past)});
            }
        }
        if (place.at != until)
            return false;
        for (auto command = commands.crbegin(); command != commands.crend(); ++command)
            noteLast(*command, written);
    }
    m_segments = {};
    std::sort(m_further.begin(), m_further.end(),
              [](const Further& a, const Further& b) { return a.cell < b.cell; });
    return true;
}

void BmpRunIndex::noteLast(const Command& command, std::vector<quint64>& written)
{
    const qint64 past = qint64(command.past) - m_first;
    for (qint64 first = nextWith(written, qint64(command.first) - m_first, past, false); first < past;) {
        const qint64 end = nextWith(written, first, past, true);
        setBits(written, first, end);
        // Each cell it writes last in: walked back to front, the commands
        // that write last in a cell come last first, each joining the
        // cell's stretch when near it, else starting one before it.
        qint64 row = (first + m_first) / m_stride;
        qint64 column = (first + m_first - row * m_stride) / cellLength * cellLength;
        for (qint64 index = cellOf(first + m_first) - m_firstCell; row * m_stride + column < end + m_first; ++index) {
            Stretch& cell = m_cells[size_t(index)];
            if (cell.until != 0 && qint64(command.until) + nearAtMost < qint64(cell.from.at)) {
                m_further.push_back({quint32(index), cell});
                cell.until = 0;
            }
            if (cell.until == 0)
                cell.until = command.until;
            cell.from = command.from;
            // The next cell, of this row or the next.
            column += cellLength;
            if (column >= m_stride) {
                column = 0;
                ++row;
            }
        }
        first = nextWith(written, end, past, false);
    }
}

} // namespace Platform
