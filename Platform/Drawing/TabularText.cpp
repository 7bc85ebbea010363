#include "Platform/Drawing/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace Platform {
namespace {

// Walks the text in pieces: runs of other characters whole (so their own
// kerning stays), each digit alone in its cell. Calls back with each piece's
// x offset and returns the whole width.
qreal walk(const QString& text, const QFontMetricsF& metrics,
           const std::function<void(qreal x, const QString& piece)>& piece)
{
    qreal cell = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d)
        cell = std::max(cell, metrics.horizontalAdvance(QChar(d)));
    qreal x = 0;
    QString run;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        piece(x, run);
        x += metrics.horizontalAdvance(run);
        run.clear();
    };
    for (const QChar c : text) {
        if (!c.isDigit()) {
            run += c;
            continue;
        }
        flush();
        piece(x + (cell - metrics.horizontalAdvance(c)) / 2, QString(c));
        x += cell;
    }
    flush();
    return x;
}

} // namespace

qreal TabularText::width(const QString& text, const QFont& font, const QPaintDevice* device)
{
    return walk(text, QFontMetricsF(font, device), [](qreal, const QString&) {});
}

void TabularText::draw(QPainter& painter, const QPointF& baseline, const QString& text, const QFont& font)
{
    painter.save();
    painter.setFont(font);
    walk(text, QFontMetricsF(font, painter.device()), [&](qreal x, const QString& piece) {
        painter.drawText(QPointF(baseline.x() + x, baseline.y()), piece);
    });
    painter.restore();
}

} // namespace Platform
