/*
 * Lays out a numbered row and paints its ring by hand. The constructor gives the words to a child
 * label and keeps the strip on its left free; paint() draws the ring and the number in that strip.
 * Both steps meet in circleRect(), which reads the label's current position and font, so the ring
 * follows wherever the layout put the words.
 */
#include "Leafrin/Views/StepRow.h"

#include "ToolKit/Design/Controls/FrostLabel.h"
#include "ToolKit/Design/Frost/Frost.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

using ToolKit::Frost;
using ToolKit::FrostText;

namespace Leafrin {

StepRow::StepRow(const QString& number, const QString& words, QWidget* parent)
    : FrostWidget(parent), m_number(number),
      m_words(new ToolKit::FrostLabel(words, FrostText::detail, Frost::Token::secondary))
{
    m_words->setMaximumLines(0);
    auto* row = new QHBoxLayout(this);
    // The left margin is 18 + 8 = 26 pixels, so the label never lies over the ring.
    row->setContentsMargins(circle + spacing, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_words, 1, Qt::AlignTop);
    setMinimumHeight(circle);
}

// The ring's number sits on the words' first baseline.
QRectF StepRow::circleRect() const
{
    // With a words ascent of 14 at y 0, and digits of ascent 9 and height 12, the baseline is 14
    // and top is 14 - 9 - (18 - 12) / 2 = 2. A negative result is held at 0, so the ring isn't cut
    // off above.
    const QFontMetricsF words(m_words->font());
    const QFontMetricsF digits(Frost::font(FrostText::micro, QFont::Bold));
    const qreal baseline = m_words->y() + words.ascent();
    const qreal top = baseline - digits.ascent() - (circle - digits.height()) / 2;
    return QRectF(0, std::max<qreal>(0, top), circle, circle);
}

void StepRow::paint(QPainter& painter)
{
    const QRectF ring = circleRect();
    const qreal line = Frost::borderWidth();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Frost::surfaceRaised());
    painter.drawEllipse(ring);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Frost::border(), line));
    // A pen is centred on its path, so insetting by half its width keeps the whole stroke inside
    // the ring.
    painter.drawEllipse(ring.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    painter.setFont(Frost::font(FrostText::micro, QFont::Bold));
    painter.setPen(Frost::text());
    Platform::TextReport::add(*this, {.rect = ring, .text = m_number, .font = painter.font(), .alignment = Qt::AlignCenter});
    painter.drawText(ring, Qt::AlignCenter, m_number);
}

} // namespace Leafrin
