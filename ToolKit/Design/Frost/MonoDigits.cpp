#include "ToolKit/Design/Frost/MonoDigits.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace ToolKit {
namespace {

qreal digitCell(const QFontMetricsF& metrics)
{
    qreal widest = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(d)));
    return widest;
}

} // namespace

qreal MonoDigits::width(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    qreal total = 0;
    for (const QChar c : text)
        total += c.isDigit() ? cell : metrics.horizontalAdvance(c);
    return total;
}

void MonoDigits::draw(QPainter& painter, const QFont& font, const QRectF& rect, Qt::Alignment alignment,
                      const QString& text)
{
    const QFontMetricsF metrics(font);
    const qreal cell = digitCell(metrics);
    const qreal total = width(font, text);
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.right() - total;
    else if (alignment & Qt::AlignHCenter)
        x = rect.center().x() - total / 2;
    const qreal baseline = rect.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.save();
    painter.setFont(font);
    for (const QChar c : text) {
        const qreal advance = c.isDigit() ? cell : metrics.horizontalAdvance(c);
        const qreal glyph = metrics.horizontalAdvance(c);
        painter.drawText(QPointF(x + (advance - glyph) / 2, baseline), QString(c));
        x += advance;
    }
    painter.restore();
}

} // namespace ToolKit
