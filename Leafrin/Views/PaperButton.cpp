/*
 * Paints a round symbol button and limits its clickable area to the same circle.
 */
#include "Leafrin/Views/PaperButton.h"

#include "ToolKit/Design/Frost/Frost.h"

#include <QPainter>

using ToolKit::Frost;

namespace Leafrin {

PaperButton::PaperButton(const QString& symbol, const QString& help, QWidget* parent)
    : FrostPressable(parent), m_symbol(symbol)
{
    setFixedSize(side, side);
    setToolTip(help);
    setAccessibleName(help);
    setCursor(Qt::ArrowCursor);
}

void PaperButton::paint(QPainter& painter)
{
    const QRectF disc(0, 0, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(255 * discOpacity)));
    painter.drawEllipse(disc);
    // The ring lies inside the edge.
    const qreal ring = Frost::design().selectedBorderWidth;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, ring));
    // A pen is centred on its path, so half its width is taken off each side to keep the ring
    // within the disc.
    painter.drawEllipse(disc.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    Frost::drawSymbol(m_symbol, painter, disc, symbolSize, Qt::white);
}

bool PaperButton::hits(const QPointF& point) const
{
    // The radius is 11, so a point at (2, 2), about 12.7 from the centre, misses.
    return QLineF(point, QPointF(side / 2.0, side / 2.0)).length() <= side / 2.0;
}

} // namespace Leafrin
