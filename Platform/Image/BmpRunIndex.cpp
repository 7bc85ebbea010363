#include "Platform/Image/BmpRunIndex.h"

namespace Platform {
namespace {

// A piece also ends once it has walked this much of the data...
constexpr qint64 pieceData = 64 * 1024;
// ...or rows of this much of the picture.
constexpr qint64 pieceRows = 2 * 1024;

} // namespace

BmpRunIndex::BmpRunIndex(const BmpRunWalk& walk, int height)
    : m_stride(walk.stride())
    , m_height(height)
    , m_openFrom(walk.start())
    , m_last(walk.start())
{
    // Just past the bottom row's last pixel: no data writes further.
    const qint64 end = rowStart(0) + m_stride;
    m_cells.assign(size_t((end + cellLength - 1) / cellLength), 0);
}

void BmpRunIndex::noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past)
{
    if (first < past) {
        // A command that writes far from the rest of the piece starts a
        // piece of its own; no command writes more than 255 pixels.
        if (m_openFirst < m_openPast && std::max(m_openPast, past) - std::min(m_openFirst, first) > pieceSpan)
            close(m_last);
        m_openFirst = m_openFirst < m_openPast ? std::min(m_openFirst, first) : first;
        m_openPast = std::max(m_openPast, past);
        noteStretch(first, past);
    }
    m_last = next;
    if (next.at - m_openFrom.at >= pieceData || qint64(next.row - m_openFrom.row) * m_stride >= pieceRows)
        close(next);
}

void BmpRunIndex::noteStretch(qint64 first, qint64 past)
{
    // The piece writing now, plus one: the open piece is kept, as it writes.
    const auto piece = quint32(m_pieces.size() + 1);
    if (first != m_stretch.past)
        m_stretch = {first, first, 0};
    for (qint64 c = first / cellLength; c * cellLength < past; ++c) {
        const qint64 start = c * cellLength;
        const quint32 startWriter = start >= first ? piece : start >= m_stretch.first ? m_stretch.cellStart : 0;
        if (start + cellLength <= past) {
            if (startWriter > 0)
                m_cells[size_t(c)] = startWriter;
        } else {
            m_stretch.cellStart = startWriter;
        }
    }
    m_stretch.past = past;
}

void BmpRunIndex::close(const BmpRunWalk::Place& next)
{
    if (m_openFirst < m_openPast) {
        Piece piece;
        piece.at = quint32(m_openFrom.at);
        piece.x = quint32(m_openFrom.x);
        piece.row = m_openFrom.row;
        piece.length = quint32(next.at - m_openFrom.at);
        piece.first = quint32(m_openFirst);
        piece.past = quint32(m_openPast);
        m_pieces.push_back(piece);
    }
    m_openFrom = next;
    m_openFirst = 0;
    m_openPast = 0;
}

void BmpRunIndex::finish(const BmpRunWalk::Place& end)
{
    close(end);
    // The pieces by bucket, each bucket's kept in the data's order.
    const qint64 buckets = qint64(m_cells.size()) * cellLength / bucketLength + 1;
    m_buckets.assign(size_t(buckets + 1), 0);
    for (const Piece& piece : m_pieces)
        ++m_buckets[size_t(piece.first / bucketLength + 1)];
    for (size_t b = 1; b < m_buckets.size(); ++b)
        m_buckets[b] += m_buckets[b - 1];
    m_bucketed.resize(m_pieces.size());
    std::vector<quint32> filled(m_buckets.begin(), m_buckets.end() - 1);
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_bucketed[filled[size_t(m_pieces[i].first / bucketLength)]++] = quint32(i);
}

} // namespace Platform
