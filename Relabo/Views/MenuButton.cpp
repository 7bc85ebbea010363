/*
 * Paints a bordered button by hand and opens a menu under it when activated. sizeHint() adds up
 * the same run that paint() walks from left to right: padding, optional symbol, title, chevron,
 * padding. The two must change together, or the title is cut or the chevron shifts.
 */
#include "Relabo/Views/MenuButton.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"
#include "Platform/Drawing/TextReport.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QtMath>

using ToolKit::Frost;

namespace Relabo {

MenuButton::MenuButton(const QString& title, std::optional<QString> symbol, QMenu* menu, QWidget* parent)
    : FrostPressable(parent)
    , m_title(title)
    , m_symbol(std::move(symbol))
    , m_menu(menu)
{
    // The menu becomes a child and is deleted with the button. Its own window flags are passed
    // along because setParent() without them would turn the popup into an ordinary embedded
    // widget.
    m_menu->setParent(this, m_menu->windowFlags());
    Frost::follow(m_menu);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on pointer enter and leave, which the hover colour from borderColor()
    // depends on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MenuButton::borderColor() const { return hovering() ? Frost::text() : Frost::borderStrong(); }

QSize MenuButton::sizeHint() const
{
    const QFont label = Frost::font(ToolKit::FrostText::label);
    // For a title 50 wide and no symbol this is 22 + 50 + 6 = 78 plus the chevron's side.
    qreal width = 2 * padding + QFontMetricsF(label).horizontalAdvance(m_title) + spacing
                  + Frost::symbolSide(chevronSize);
    if (m_symbol)
        width += Frost::symbolSide(symbolSize) + spacing;
    return QSize(qCeil(width), qRound(Frost::design().smallControlHeight));
}

void MenuButton::paint(QPainter& painter)
{
    const QRectF bounds = rect();
    const qreal radius = Frost::smallRadius() + 1;
    ToolKit::FrostSurface::fillRounded(painter, bounds, radius, Frost::surface());
    ToolKit::FrostSurface::borderRounded(painter, bounds, radius, Frost::borderWidth(), borderColor());

    qreal x = padding;
    if (m_symbol) {
        const qreal side = Frost::symbolSide(symbolSize);
        Frost::drawSymbol(*m_symbol, painter, QRectF(x, (height() - side) / 2, side, side), symbolSize,
                          Frost::secondary());
        x += side + spacing;
    }
    const QFont label = Frost::font(ToolKit::FrostText::label);
    const QFontMetricsF metrics(label);
    painter.setFont(label);
    painter.setPen(Frost::text());
    const qreal chevron = Frost::symbolSide(chevronSize);
    // The title gets what the fixed parts leave, and never less than zero when the button is
    // squeezed; text that doesn't fit is elided.
    const qreal textWidth = std::max<qreal>(0, width() - x - spacing - chevron - padding);
    const QRectF words(x, 0, textWidth, height());
    Platform::TextReport::add(*this, {.rect = words, .text = m_title, .font = label, .elides = true});
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(m_title, Qt::ElideRight, textWidth));
    x += textWidth + spacing;
    Frost::drawSymbol(QStringLiteral("chevron.down"), painter, QRectF(x, (height() - chevron) / 2, chevron, chevron),
                      chevronSize, Frost::secondary());
}

void MenuButton::activate()
{
    m_menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

} // namespace Relabo
