/*
 * Gives the desk's pictures one way to make fonts, measure text and draw text or symbols. Fonts
 * and metrics are taken for the painter's own device, so a measured width matches what is then
 * drawn on it.
 */
#include "CatchApp/Film/Desk/DeskInk.h"

#include "Platform/Drawing/PixelFont.h"
#include "Platform/Symbols/SymbolTable.h"

#include <QFontMetricsF>
#include <QPainter>

namespace CatchApp {

QFont DeskInk::font(const QPainter& painter, qreal size, QFont::Weight weight, qreal spacing)
{
    return Platform::PixelFont::make(QStringLiteral("Inter"), size, weight, painter.device(), spacing);
}

qreal DeskInk::width(const QPainter& painter, const QFont& font, const QString& text)
{
    return QFontMetricsF(font, painter.device()).horizontalAdvance(text);
}

qreal DeskInk::line(QPainter& painter, const QFont& font, const QColor& colour, const QString& text, qreal x,
                    qreal centreY)
{
    const QFontMetricsF metrics(font, painter.device());
    painter.setFont(font);
    painter.setPen(colour);
    // drawText wants the baseline. With an ascent of 12 and a descent of 3 it goes 4.5 below the
    // centre, leaving 7.5 on either side.
    painter.drawText(QPointF(x, centreY + (metrics.ascent() - metrics.descent()) / 2), text);
    return metrics.horizontalAdvance(text);
}

void DeskInk::box(QPainter& painter, const QFont& font, const QColor& colour, const QRectF& rect, int flags,
                  const QString& text)
{
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(rect, flags, text);
}

void DeskInk::symbol(QPainter& painter, const QString& name, const QPointF& centre, qreal size, const QColor& colour)
{
    // The box is twice the size each way, so size 14 gets 28 × 28 around the centre.
    const QRectF box(centre.x() - size, centre.y() - size, 2 * size, 2 * size);
    Platform::SymbolTable::shared().draw(painter, name, box, size, colour);
}

} // namespace CatchApp
