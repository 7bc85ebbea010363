#include "ToolKit/Design/Controls/FrostSymbol.h"

#include <QPainter>

#include <cmath>

namespace ToolKit {

FrostSymbol::FrostSymbol(const QString& name, qreal size, Frost::Token color, QWidget* parent)
    : FrostWidget(parent)
    , m_name(name)
    , m_size(size)
    , m_color(color)
{
    setAttribute(Qt::WA_Hover, false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostSymbol::setName(const QString& name)
{
    m_name = name;
    update();
}

void FrostSymbol::setColor(Frost::Token color)
{
    m_color = color;
    update();
}

void FrostSymbol::setColorOverride(std::optional<QColor> color)
{
    m_override = color;
    update();
}

QColor FrostSymbol::drawnColor() const
{
    return m_override.value_or(Frost::resolve(m_color));
}

void FrostSymbol::setFrameWidth(qreal width)
{
    m_frameWidth = width;
    updateGeometry();
}

QSize FrostSymbol::sizeHint() const
{
    const qreal side = Frost::symbolSide(m_size);
    return QSize(static_cast<int>(std::ceil(std::max(side, m_frameWidth))), static_cast<int>(std::ceil(side)));
}

void FrostSymbol::paint(QPainter& painter)
{
    Frost::drawSymbol(m_name, painter, rect(), m_size, drawnColor());
}

} // namespace ToolKit
