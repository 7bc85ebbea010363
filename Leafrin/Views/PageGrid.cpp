/*
 * Lays page cells out as a centred grid and moves them by way of the animator. Both setCells and a
 * resize end in place, which works out a target for each cell and either starts a glide towards it
 * or jumps there. While a glide runs, each animator frame calls follow, which copies the current
 * track values onto the cells. The ids tie the parts together: tracks and last targets are stored
 * by id, so they outlive the widgets that setCells replaces.
 */
#include "Leafrin/Views/PageGrid.h"

#include "Leafrin/Views/PageCell.h"

#include <algorithm>

namespace Leafrin {

PageGrid::PageGrid(QWidget* parent) : QWidget(parent)
{
    connect(&m_motion, &Platform::Animator::frame, this, &PageGrid::follow);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The cells must be new widgets: the ones held before are hidden and deleted later, so a widget
// passed in again would go with them. If the two lists differ in length, the ids are dropped and
// nothing glides.
void PageGrid::setCells(const QList<PageCell*>& cells, const QList<QUuid>& ids)
{
    m_ids = ids.size() == cells.size() ? ids : QList<QUuid>();
    for (PageCell* cell : m_cells) {
        cell->hide();
        cell->deleteLater();
    }
    m_cells = cells;
    for (PageCell* cell : m_cells) {
        cell->setParent(this);
        cell->show();
    }
    updateGeometry();
    place(true);
}

std::pair<int, int> PageGrid::columns(int width)
{
    const int room = std::max(0, width - 2 * padding);
    // One spacing is added to the room because the last column has none after it. At a width of
    // 700 the room is 668, so 682 / 146 gives 4 columns of (668 - 42) / 4 = 156.
    const int count = std::max(1, (room + spacing) / (minimumColumn + spacing));
    const int column = std::clamp((room - spacing * (count - 1)) / count, minimumColumn, maximumColumn);
    return {count, column};
}

int PageGrid::heightForWidth(int width) const
{
    if (m_cells.isEmpty())
        return 2 * padding;
    const auto [count, column] = columns(width);
    // Rounds up so that a part-filled row counts: 7 cells in 3 columns make (7 + 2) / 3 = 3 rows.
    const int rows = static_cast<int>((m_cells.size() + count - 1) / count);
    const int cellHeight = m_cells.first()->heightForWidth(column);
    return 2 * padding + rows * cellHeight + (rows - 1) * spacing;
}

QSize PageGrid::sizeHint() const
{
    const int width = 4 * maximumColumn + 3 * spacing + 2 * padding;
    return QSize(width, heightForWidth(width));
}

QSize PageGrid::minimumSizeHint() const { return QSize(minimumColumn + 2 * padding, 0); }

void PageGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place(false);
}

int PageGrid::key(const QUuid& id)
{
    // Two tracks per cell: across and down.
    auto found = m_keys.constFind(id);
    if (found == m_keys.constEnd())
        found = m_keys.insert(id, 2 * static_cast<int>(m_keys.size()));
    return *found;
}

void PageGrid::follow()
{
    for (qsizetype i = 0; i < m_cells.size() && i < m_ids.size(); ++i) {
        const int across = key(m_ids[i]);
        m_cells[i]->move(qRound(m_motion.value(across)), qRound(m_motion.value(across + 1)));
    }
}

void PageGrid::place(bool animated)
{
    if (m_cells.isEmpty())
        return;
    const auto [count, column] = columns(width());
    const int used = count * column + (count - 1) * spacing;
    const int left = std::max(padding, (width() - used) / 2);
    const int cellHeight = m_cells.first()->heightForWidth(column);
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const int row = static_cast<int>(i / count);
        const int col = static_cast<int>(i % count);
        const QPoint target(left + col * (column + spacing), padding + row * (cellHeight + spacing));
        if (i >= m_ids.size()) {
            m_cells[i]->setGeometry(QRect(target, QSize(column, cellHeight)));
            continue;
        }
        const QUuid& id = m_ids[i];
        const int across = key(id);
        // A known id with a new target glides. If its target is unchanged, a glide under way is
        // left to finish; new ids and resizes jump.
        if (animated && m_placed.contains(id) && m_placed.value(id) != target) {
            m_motion.animate(across, target.x(), Platform::Curve::easeInOut(0.18));
            m_motion.animate(across + 1, target.y(), Platform::Curve::easeInOut(0.18));
        } else if (!m_motion.moving(across) || !animated) {
            m_motion.jump(across, target.x());
            m_motion.jump(across + 1, target.y());
        }
        m_placed.insert(id, target);
        m_cells[i]->setGeometry(QRect(QPoint(qRound(m_motion.value(across)), qRound(m_motion.value(across + 1))),
                                      QSize(column, cellHeight)));
    }
}

} // namespace Leafrin
