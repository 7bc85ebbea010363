#include "Catch/Island/IslandText.h"

#include "Platform/Drawing/PixelFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace Catch {

QFont IslandText::font(qreal pixels, QFont::Weight weight, const QPaintDevice* device, qreal kerning)
{
    return Platform::PixelFont::make(QString::fromLatin1(family), pixels, weight, device, kerning);
}

qreal IslandText::lineHeight(const QFont& font, const QPaintDevice* device)
{
    return QFontMetricsF(font, device).height();
}

qreal IslandText::width(const QString& text, const QFont& font, const QPaintDevice* device)
{
    return QFontMetricsF(font, device).horizontalAdvance(text);
}

QString IslandText::elided(const QString& text, const QFont& font, const QPaintDevice* device, qreal width)
{
    return QFontMetricsF(font, device).elidedText(text, Qt::ElideRight, std::max<qreal>(width, 0));
}

QStringList IslandText::wrapped(const QString& text, const QFont& font, const QPaintDevice* device, qreal width,
                                int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1)
        return lines;
    QTextLayout layout(text, font, const_cast<QPaintDevice*>(device));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            lines << elided(text.mid(line.textStart()).trimmed(), font, device, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void IslandText::draw(QPainter& painter, const QRectF& rect, const QStringList& lines, const QFont& font,
                      const QColor& color, Qt::Alignment alignment)
{
    if (lines.isEmpty() || color.alpha() == 0)
        return;
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font, painter.device());
    qreal y = rect.top();
    for (const QString& line : lines) {
        const qreal w = metrics.horizontalAdvance(line);
        qreal x = rect.left();
        if (alignment & Qt::AlignRight)
            x = rect.right() - w;
        else if (alignment & Qt::AlignHCenter)
            x = rect.center().x() - w / 2;
        painter.drawText(QPointF(x, y + metrics.ascent()), line);
        y += metrics.height();
    }
    painter.restore();
}

} // namespace Catch
