/*
 * Draws a flat text button whose words and chevron both derive from one flag. setFolded() flips
 * the flag, title() and symbol() read it, and sizeHint() and paint() use the same chevron side,
 * spacing and font, so the measured width matches the drawn one. A change to one layout needs the
 * same change in the other.
 */
#include "Relabo/Views/FoldButton.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

using ToolKit::Frost;

namespace Relabo {
namespace {

constexpr qreal chevronSize = 9;
constexpr qreal spacing = 4;

} // namespace

FoldButton::FoldButton(QWidget* parent)
    : FrostPressable(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title());
}

void FoldButton::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    setAccessibleName(title());
    // The two titles differ in width and the size policy is fixed, so the layout must ask
    // sizeHint() again; update() alone would draw the new title in the old width.
    updateGeometry();
    update();
}

QString FoldButton::title() const
{
    return m_folded ? QStringLiteral("Settings") : QStringLiteral("Hide settings");
}

QString FoldButton::symbol() const { return m_folded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"); }

QSize FoldButton::sizeHint() const
{
    const qreal text = QFontMetricsF(Frost::font(ToolKit::FrostText::label)).horizontalAdvance(title());
    return QSize(qCeil(Frost::symbolSide(chevronSize) + spacing + text), height);
}

void FoldButton::paint(QPainter& painter)
{
    const qreal side = Frost::symbolSide(chevronSize);
    Frost::drawSymbol(symbol(), painter, QRectF(0, (height - side) / 2, side, side), chevronSize, Frost::secondary());
    const QRectF words(side + spacing, 0, width() - side - spacing, height);
    Platform::TextReport::add(*this, {.rect = words, .text = title(), .font = Frost::font(ToolKit::FrostText::label)});
    painter.setFont(Frost::font(ToolKit::FrostText::label));
    painter.setPen(Frost::secondary());
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, title());
}

} // namespace Relabo
