#include "Catch/Side/FloatingCard.h"

#include "Catch/Side/SideColors.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Catch {

FloatingCard::FloatingCard(qreal width, QWidget* parent) : SideCard(parent), m_width(width)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(bleed + 12, bleed + 12, bleed + 12, bleed + 12);
    m_column->setSpacing(8);
    m_column->setSizeConstraint(QLayout::SetNoConstraint);
}

QSize FloatingCard::cardSize() const
{
    const int outer = int(m_width) + 2 * bleed;
    const int height = m_column->hasHeightForWidth() ? m_column->totalHeightForWidth(outer)
                                                     : m_column->totalSizeHint().height();
    return QSize(int(m_width), height - 2 * bleed);
}

void FloatingCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawShape(painter, cardRect(), 20, SideColors::grey(0.07), SideColors::white(0.14),
              Shadow{SideColors::black(0.5), 20, QPointF(0, 10)});
}

} // namespace Catch
