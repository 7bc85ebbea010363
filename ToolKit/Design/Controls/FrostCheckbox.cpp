#include "ToolKit/Design/Controls/FrostCheckbox.h"

#include "ToolKit/Design/Access/FrostAccessible.h"

#include "ToolKit/Design/Frost/Frost.h"
#include "ToolKit/Design/Surfaces/FrostSurface.h"

#include <QPainter>

namespace ToolKit {

FrostCheckbox::FrostCheckbox(bool on, QWidget* parent)
    : FrostPressable(parent)
    , m_on(on)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FrostCheckbox::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    update();
    FrostAccessible::announce(this);
}

QString FrostCheckbox::accessibleValue() const
{
    return m_on ? tr("Ticked") : tr("Not ticked");
}

void FrostCheckbox::activate()
{
    m_on = !m_on;
    update();
    FrostAccessible::announce(this);
    emit toggled(m_on);
}

void FrostCheckbox::paint(QPainter& painter)
{
    const QRectF box(QPointF(0, 0), QSizeF(boxSize));
    const qreal radius = Frost::smallRadius();
    FrostSurface::fillRounded(painter, box, radius, Frost::ink());
    FrostSurface::fillRounded(painter, box, radius, m_on ? Frost::selected() : Frost::surface());
    FrostSurface::borderRounded(painter, box, radius, Frost::borderWidth(),
                                m_on ? Frost::selected() : Frost::borderStrong());
    if (m_on) {
        const QString symbol = QStringLiteral("checkmark");
        Frost::drawSymbol(symbol, painter, box, 11, Frost::onSelected());
    }
}

} // namespace ToolKit
