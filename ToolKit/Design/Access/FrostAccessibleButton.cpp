#include "ToolKit/Design/Access/FrostAccessibleButton.h"

#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostMenu.h"

namespace ToolKit {

FrostAccessibleButton::FrostAccessibleButton(QWidget* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QAccessible::Role FrostAccessibleButton::role() const
{
    return qobject_cast<FrostMenu*>(widget()) ? QAccessible::ComboBox : QAccessible::Button;
}

QString FrostAccessibleButton::text(QAccessible::Text t) const
{
    if (auto* menu = qobject_cast<FrostMenu*>(widget()); menu && t == QAccessible::Value)
        return menu->buttonTitle();
    return QAccessibleWidget::text(t);
}

QAccessible::State FrostAccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    if (auto* pressable = qobject_cast<FrostPressable*>(widget()))
        state.pressed = pressable->isDown();
    if (auto* toggle = qobject_cast<FrostIconToggle*>(widget())) {
        state.checkable = true;
        state.checked = toggle->isOn();
        state.selected = toggle->isOn();
    }
    return state;
}

QStringList FrostAccessibleButton::actionNames() const
{
    if (qobject_cast<FrostIconToggle*>(widget()))
        return {pressAction(), toggleAction()};
    return {pressAction()};
}

void FrostAccessibleButton::doAction(const QString& actionName)
{
    auto* pressable = qobject_cast<FrostPressable*>(widget());
    if (pressable && (actionName == pressAction() || actionName == toggleAction()))
        pressable->click();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace ToolKit
