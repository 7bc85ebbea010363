#include "ToolKit/Design/Access/FrostAccessibleSwitch.h"

#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

namespace ToolKit {

FrostAccessibleSwitch::FrostAccessibleSwitch(FrostToggle* toggle)
    : QAccessibleWidget(toggle, QAccessible::CheckBox)
{
}

FrostAccessibleSwitch::FrostAccessibleSwitch(FrostCheckbox* box)
    : QAccessibleWidget(box, QAccessible::CheckBox)
{
}

bool FrostAccessibleSwitch::isOn() const
{
    if (auto* toggle = qobject_cast<FrostToggle*>(widget()))
        return toggle->isOn();
    if (auto* box = qobject_cast<FrostCheckbox*>(widget()))
        return box->isOn();
    return false;
}

QString FrostAccessibleSwitch::value() const
{
    if (auto* toggle = qobject_cast<FrostToggle*>(widget()))
        return toggle->accessibleValue();
    if (auto* box = qobject_cast<FrostCheckbox*>(widget()))
        return box->accessibleValue();
    return QString();
}

QString FrostAccessibleSwitch::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return value();
    return QAccessibleWidget::text(t);
}

QAccessible::State FrostAccessibleSwitch::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = isOn();
    return state;
}

QStringList FrostAccessibleSwitch::actionNames() const
{
    return {pressAction(), toggleAction()};
}

void FrostAccessibleSwitch::click()
{
    if (auto* toggle = qobject_cast<FrostToggle*>(widget()))
        toggle->click();
    else if (auto* box = qobject_cast<FrostCheckbox*>(widget()))
        box->click();
}

void FrostAccessibleSwitch::doAction(const QString& actionName)
{
    if (actionName == pressAction() || actionName == toggleAction())
        click();
    else
        QAccessibleWidget::doAction(actionName);
}

} // namespace ToolKit
