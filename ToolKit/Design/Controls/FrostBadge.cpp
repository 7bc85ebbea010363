#include "ToolKit/Design/Controls/FrostBadge.h"

#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ToolKit {
namespace {

constexpr qreal kPadding = 8;
constexpr qreal kHeight = 20;
constexpr qreal kSpacing = 4;
constexpr qreal kSymbolSize = 9;

QFont badgeFont()
{
    return Frost::font(FrostText::caption, QFont::DemiBold);
}

} // namespace

FrostBadge::FrostBadge(const QString& text, FrostTone tone, const QString& symbol, QWidget* parent)
    : FrostWidget(parent)
    , m_text(text)
    , m_tone(tone)
    , m_symbol(symbol)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostBadge::setTone(FrostTone tone)
{
    m_tone = tone;
    update();
}

QSize FrostBadge::sizeHint() const
{
    qreal content = QFontMetricsF(badgeFont()).horizontalAdvance(m_text);
    if (!m_symbol.isEmpty())
        content += Frost::symbolSide(kSymbolSize) + kSpacing;
    return QSize(static_cast<int>(std::ceil(content + 2 * kPadding)), static_cast<int>(kHeight));
}

void FrostBadge::paint(QPainter& painter)
{
    const QRectF area(QPointF(0, (height() - kHeight) / 2), QSizeF(width(), kHeight));
    const QColor color = toneColor(m_tone);
    const bool plain = m_tone == FrostTone::plain;
    const FrostPill pill;
    pill.fill(painter, area, plain ? Frost::surfaceRaised() : Frost::faded(color, 0.12));
    pill.innerBorder(painter, area, Frost::borderWidth(), plain ? Frost::border() : Frost::faded(color, 0.45));

    qreal x = kPadding;
    if (!m_symbol.isEmpty()) {
        const qreal side = Frost::symbolSide(kSymbolSize);
        Frost::drawSymbol(m_symbol, painter, QRectF(x, area.top(), side, kHeight), kSymbolSize, color);
        x += side + kSpacing;
    }
    const QRectF words(x, area.top(), area.width() - x - kPadding + 1, kHeight);
    Platform::TextReport::add(*this, {.rect = words, .text = m_text, .font = badgeFont()});
    painter.setFont(badgeFont());
    painter.setPen(color);
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(badgeFont()).elidedText(m_text, Qt::ElideRight, words.width()));
}

} // namespace ToolKit
