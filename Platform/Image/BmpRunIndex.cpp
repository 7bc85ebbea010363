#include "Platform/Image/BmpRunIndex.h"

#include <algorithm>
#include <limits>

namespace Platform {
namespace {

// A piece ends once it has walked this much of the data...
constexpr qint64 pieceData = 64 * 1024;
// ...or rows of this much of the picture, or once it writes over twice this.
constexpr qint64 piecePicture = 2 * 1024;

// The furthest any of the pieces from `low` to `high` writes, into the tree.
template <typename Past>
qint64 build(std::vector<qint64>& tree, size_t node, size_t low, size_t high, const Past& past)
{
    if (high - low == 1)
        return tree[node] = past(low);
    const size_t middle = (low + high) / 2;
    return tree[node] = std::max(build(tree, 2 * node, low, middle, past), build(tree, 2 * node + 1, middle, high, past));
}

} // namespace

BmpRunIndex::BmpRunIndex(const BmpRunWalk& walk, int height)
    : m_stride(walk.stride())
    , m_height(height)
{
    m_open.from = walk.start();
    m_open.first = std::numeric_limits<qint64>::max();
    m_open.lastRow = m_open.from.row;
}

void BmpRunIndex::noteCommand(const BmpRunWalk::Place& next, qint64 first, qint64 past)
{
    if (first < past) {
        m_open.first = std::min(m_open.first, first);
        m_open.past = std::max(m_open.past, past);
    }
    m_open.lastRow = next.row;
    if (next.at - m_open.from.at >= pieceData || qint64(next.row - m_open.from.row) * m_stride >= piecePicture
        || (m_open.first < m_open.past && m_open.past - m_open.first > 2 * piecePicture))
        close(next);
}

void BmpRunIndex::close(const BmpRunWalk::Place& next)
{
    m_open.until = next.at;
    if (m_open.first < m_open.past)
        m_pieces.push_back(m_open);
    m_open.from = next;
    m_open.first = std::numeric_limits<qint64>::max();
    m_open.past = 0;
    m_open.lastRow = next.row;
}

void BmpRunIndex::finish(const BmpRunWalk::Place& end)
{
    close(end);
    m_pieces.shrink_to_fit();
    m_leaves = m_pieces.size();
    if (m_pieces.empty())
        return;
    m_furthest.assign(4 * m_leaves, 0);
    build(m_furthest, 1, 0, m_leaves, [this](size_t piece) { return m_pieces[piece].past; });
}

} // namespace Platform
