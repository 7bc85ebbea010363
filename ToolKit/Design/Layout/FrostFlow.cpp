#include "ToolKit/Design/Layout/FrostFlow.h"

#include <QWidget>

#include <cmath>
#include <limits>

namespace ToolKit {

FrostFlow::FrostFlow(qreal spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FrostFlow::~FrostFlow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QList<FrostFlow::Row> FrostFlow::rows(const QList<QSizeF>& sizes, qreal width, qreal spacing)
{
    QList<Row> result;
    Row current;
    for (int i = 0; i < sizes.size(); ++i) {
        const qreal w = sizes.at(i).width();
        const qreal h = sizes.at(i).height();
        if (!current.indices.isEmpty() && spacing + current.width + w > width) {
            result << current;
            current = Row{{i}, w, h};
            continue;
        }
        current.width = current.indices.isEmpty() ? w : current.width + spacing + w;
        current.height = std::max(current.height, h);
        current.indices << i;
    }
    if (!current.indices.isEmpty())
        result << current;
    return result;
}

QSizeF FrostFlow::sizeThatFits(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    const QList<Row> broken = rows(sizes, width.value_or(std::numeric_limits<qreal>::infinity()), spacing);
    qreal widest = 0;
    qreal height = 0;
    for (const Row& row : broken) {
        widest = std::max(widest, row.width);
        height += row.height;
    }
    if (!broken.isEmpty())
        height += spacing * (broken.size() - 1);
    if (width)
        widest = std::min(std::max<qreal>(widest, 0), *width);
    return QSizeF(widest, height);
}

QList<QPointF> FrostFlow::placements(const QList<QSizeF>& sizes, const QRectF& bounds, qreal spacing)
{
    QList<QPointF> points(sizes.size());
    qreal y = bounds.top();
    for (const Row& row : rows(sizes, bounds.width(), spacing)) {
        qreal x = bounds.left();
        for (const int index : row.indices) {
            points[index] = QPointF(x, y);
            x += sizes.at(index).width() + spacing;
        }
        y += row.height + spacing;
    }
    return points;
}

void FrostFlow::addItem(QLayoutItem* item)
{
    m_items << item;
}

int FrostFlow::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* FrostFlow::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* FrostFlow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QList<QSizeF> FrostFlow::idealSizes() const
{
    QList<QSizeF> sizes;
    for (QLayoutItem* item : m_items)
        sizes << (item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

int FrostFlow::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const QSizeF size = sizeThatFits(idealSizes(), qreal(width - m.left() - m.right()), m_spacing);
    return static_cast<int>(std::ceil(size.height())) + m.top() + m.bottom();
}

QSize FrostFlow::sizeHint() const
{
    // Before the flow has a width it hints at one row. Once it has one, it
    // hints at its height for that width: a box that aligns its content
    // (a top-aligned card) sizes it by its hint and never asks for the
    // height for width, and would cut the later rows off.
    const QMargins m = contentsMargins();
    const std::optional<qreal> inside =
        m_width > 0 ? std::optional<qreal>(qreal(m_width - m.left() - m.right())) : std::nullopt;
    const QSizeF size = sizeThatFits(idealSizes(), inside, m_spacing);
    return QSize(static_cast<int>(std::ceil(size.width())) + m.left() + m.right(),
                 static_cast<int>(std::ceil(size.height())) + m.top() + m.bottom());
}

QSize FrostFlow::minimumSize() const
{
    // At least the widest child, which never shrinks.
    QSize size(0, 0);
    for (QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FrostFlow::setGeometry(const QRect& rect)
{
    const int hinted = sizeHint().height();
    m_width = rect.width();
    // A new width that changes the rows changes the hint: the boxes above
    // lay out once more with it.
    if (sizeHint().height() != hinted)
        invalidate();
    QLayout::setGeometry(rect);
    const QRectF bounds = rect.marginsRemoved(contentsMargins());
    const QList<QSizeF> sizes = idealSizes();
    const QList<QPointF> points = placements(sizes, bounds, m_spacing);
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRect(points.at(i).toPoint(), sizes.at(i).toSize()));
}

} // namespace ToolKit
