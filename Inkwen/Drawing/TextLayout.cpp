#include "Inkwen/Drawing/TextLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace Inkwen {
namespace {

// A paint device of 72 dots per inch, where a point is a pixel. Each thread
// measures on its own.
const QImage& measuringDevice()
{
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGBA8888_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return device;
}

bool isBreak(char16_t c)
{
    return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

} // namespace

QStringList TextLayout::splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isBreak(c)) {
            current.append(text.at(i));
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        lines.append(current);
        current.clear();
    }
    lines.append(current);
    return lines;
}

QFont TextLayout::font(double size, QFont::Weight weight, double dpi)
{
    QFont font(QStringLiteral("Inter"));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setPointSizeF(std::max(size, 1.0) * 72.0 / std::max(dpi, 1.0));
    return font;
}

TextLayout::TextLayout(const QString& text, double size, QFont::Weight weight, std::optional<QColor> color)
    : m_lines(splitLines(text)), m_fontSize(std::max(size, 1.0)), m_weight(weight), m_color(color)
{
    const QFontMetricsF metrics(font(m_fontSize, weight), &measuringDevice());
    m_ascent = metrics.ascent();
    m_lineHeight = std::ceil(metrics.ascent() + metrics.descent() + metrics.leading());
    double widest = 0;
    for (const QString& line : m_lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    m_size = QSizeF(std::ceil(std::max(widest, size * 0.5)), m_lineHeight * std::max<qsizetype>(1, m_lines.size()));
}

void TextLayout::draw(QPainter& painter, const QPointF& topLeft) const
{
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.setFont(font(m_fontSize, m_weight, device ? device->logicalDpiY() : 72));
    if (m_color)
        painter.setPen(*m_color);
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + m_ascent + double(i) * m_lineHeight), m_lines[i]);
    painter.restore();
}

} // namespace Inkwen
