/*
 * Turns a fraction of bytes saved into a short signed percentage and draws it on a tinted pill.
 * The widget's fixed size comes from that same text and font, so measuring and painting have to
 * stay in step.
 */
#include "Photrel/MainView/SavedBadge.h"

#include "ToolKit/Design/Frost/MonoDigits.h"
#include "ToolKit/Design/Surfaces/FrostPill.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace Photrel {

SavedBadge::SavedBadge(double saved, QWidget* parent) : FrostWidget(parent), m_saved(saved)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString SavedBadge::text(double saved)
{
    // Rounding comes before the choice of words: 0.004 becomes 0 and reads "same size", 0.374
    // gives "−37%" and −0.05 gives "+5%".
    const long percent = std::lround(std::abs(saved) * 100);
    if (percent == 0)
        return QStringLiteral("same size");
    return (saved >= 0 ? QStringLiteral("\u2212") : QStringLiteral("+")) + QString::number(percent) + u'%';
}

ToolKit::FrostTone SavedBadge::tone(double saved)
{
    return saved >= 0 ? ToolKit::FrostTone::success : ToolKit::FrostTone::warning;
}

QFont SavedBadge::badgeFont() const
{
    return ToolKit::Frost::font(ToolKit::FrostText::caption, QFont::DemiBold);
}

QSize SavedBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    // Measured with the same helper and font that paint draws with. Rounding up keeps a part of a
    // pixel from being cut off.
    return QSize(int(std::ceil(ToolKit::MonoDigits::width(badgeFont(), text()) + 14)),
                 int(std::ceil(metrics.height() + 4)));
}

void SavedBadge::paint(QPainter& painter)
{
    const QColor colour = ToolKit::toneColor(tone(m_saved));
    ToolKit::FrostPill().fill(painter, rect(), ToolKit::Frost::faded(colour, 0.16));
    painter.setPen(colour);
    // Takes the same rectangle, text, font and alignment as the drawing below; change them
    // together.
    Platform::TextReport::add(*this, {.rect = rect(), .text = text(), .font = badgeFont(), .alignment = Qt::AlignCenter});
    ToolKit::MonoDigits::draw(painter, badgeFont(), rect(), Qt::AlignCenter, text());
}

} // namespace Photrel
