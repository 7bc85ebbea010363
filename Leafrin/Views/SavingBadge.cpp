/*
 * Draws a short text centred on a tinted pill whose width is measured from the text. The size hint
 * and the painting use the same font, padding and digit handling, and must go on doing so for the
 * text to fit.
 */
#include "Leafrin/Views/SavingBadge.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QPainter>

#include <cmath>

using ToolKit::Frost;

namespace Leafrin {
namespace {

constexpr qreal kPadding = 10;
constexpr int kHeight = 24;

QFont badgeFont() { return Frost::font(ToolKit::FrostText::caption, QFont::DemiBold); }

} // namespace

SavingBadge::SavingBadge(const QString& text, QWidget* parent) : ToolKit::FrostWidget(parent), m_text(text)
{
    // Without hover, Qt does not repaint the badge when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize SavingBadge::sizeHint() const
{
    // Rounded up so the text is not cut: a text 61.3 wide needs 81.3 and gets 82.
    return QSize(static_cast<int>(std::ceil(ToolKit::MonoDigits::width(badgeFont(), m_text) + 2 * kPadding)), kHeight);
}

void SavingBadge::paint(QPainter& painter)
{
    // Keeps the pill at its set height in the middle of a taller widget: at a height of 30 it
    // starts at 3.
    const QRectF area(QPointF(0, (height() - kHeight) / 2.0), QSizeF(width(), kHeight));
    const ToolKit::FrostPill pill;
    pill.fill(painter, area, Frost::faded(Frost::success(), 0.12));
    pill.innerBorder(painter, area, Frost::borderWidth(), Frost::faded(Frost::success(), 0.45));
    painter.setPen(Frost::success());
    const QRectF words = area.adjusted(kPadding, 0, -kPadding, 0);
    // The report gets the same rectangle, font and alignment as the drawing call below, so the two
    // have to be changed together.
    Platform::TextReport::add(*this, {.rect = words, .text = m_text, .font = badgeFont(), .alignment = Qt::AlignCenter, .area = area});
    ToolKit::MonoDigits::draw(painter, badgeFont(), words, Qt::AlignCenter, m_text);
}

} // namespace Leafrin
