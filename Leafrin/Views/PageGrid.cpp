#include "Leafrin/Views/PageGrid.h"

#include "Leafrin/Views/PageCell.h"

#include <algorithm>

namespace Leafrin {

PageGrid::PageGrid(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PageGrid::setCells(const QList<PageCell*>& cells)
{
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
    place();
}

std::pair<int, int> PageGrid::columns(int width)
{
    const int room = std::max(0, width - 2 * padding);
    const int count = std::max(1, (room + spacing) / (minimumColumn + spacing));
    const int column = std::clamp((room - spacing * (count - 1)) / count, minimumColumn, maximumColumn);
    return {count, column};
}

int PageGrid::heightForWidth(int width) const
{
    if (m_cells.isEmpty())
        return 2 * padding;
    const auto [count, column] = columns(width);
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
    place();
}

void PageGrid::place()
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
        m_cells[i]->setGeometry(left + col * (column + spacing), padding + row * (cellHeight + spacing), column,
                                cellHeight);
    }
}

} // namespace Leafrin
