#include "ToolKit/Design/Access/FrostAccessibleSlider.h"

#include "ToolKit/Design/Controls/FrostSlider.h"

namespace ToolKit {

FrostAccessibleSlider::FrostAccessibleSlider(FrostSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{
}

FrostSlider* FrostAccessibleSlider::slider() const
{
    return static_cast<FrostSlider*>(widget());
}

QString FrostAccessibleSlider::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return slider()->accessibleValue();
    return QAccessibleWidget::text(t);
}

void* FrostAccessibleSlider::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QStringList FrostAccessibleSlider::actionNames() const
{
    return {increaseAction(), decreaseAction()};
}

void FrostAccessibleSlider::doAction(const QString& actionName)
{
    if (!slider()->isEnabled())
        return;
    if (actionName == increaseAction())
        slider()->accessibleIncrement();
    else if (actionName == decreaseAction())
        slider()->accessibleDecrement();
    else
        QAccessibleWidget::doAction(actionName);
}

QVariant FrostAccessibleSlider::currentValue() const
{
    return slider()->value();
}

void FrostAccessibleSlider::setCurrentValue(const QVariant& value)
{
    bool number = false;
    const double wanted = value.toDouble(&number);
    if (!number || !slider()->isEnabled())
        return;
    slider()->accessibleSet(wanted);
}

QVariant FrostAccessibleSlider::maximumValue() const
{
    return slider()->upper();
}

QVariant FrostAccessibleSlider::minimumValue() const
{
    return slider()->lower();
}

QVariant FrostAccessibleSlider::minimumStepSize() const
{
    return slider()->accessibleDelta();
}

} // namespace ToolKit
