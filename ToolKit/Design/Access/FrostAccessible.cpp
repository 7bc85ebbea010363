#include "ToolKit/Design/Access/FrostAccessible.h"

#include "ToolKit/Design/Access/FrostAccessibleButton.h"
#include "ToolKit/Design/Access/FrostAccessibleProgress.h"
#include "ToolKit/Design/Access/FrostAccessibleSegmented.h"
#include "ToolKit/Design/Access/FrostAccessibleSlider.h"
#include "ToolKit/Design/Access/FrostAccessibleSwitch.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostCheckbox.h"
#include "ToolKit/Design/Controls/FrostMenu.h"
#include "ToolKit/Design/Controls/FrostProgress.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostSlider.h"
#include "ToolKit/Design/Controls/FrostToggle.h"

#include <QAccessible>

#include <mutex>

namespace ToolKit {
namespace {

QAccessibleInterface* frostInterface(const QString&, QObject* object)
{
    if (auto* toggle = qobject_cast<FrostToggle*>(object))
        return new FrostAccessibleSwitch(toggle);
    if (auto* box = qobject_cast<FrostCheckbox*>(object))
        return new FrostAccessibleSwitch(box);
    if (auto* slider = qobject_cast<FrostSlider*>(object))
        return new FrostAccessibleSlider(slider);
    if (auto* picker = qobject_cast<FrostSegmented*>(object))
        return new FrostAccessibleSegmented(picker);
    if (auto* progress = qobject_cast<FrostProgress*>(object))
        return new FrostAccessibleProgress(progress);
    if (qobject_cast<FrostButton*>(object) || qobject_cast<FrostIconButton*>(object) ||
        qobject_cast<FrostIconToggle*>(object) || qobject_cast<FrostMenu*>(object))
        return new FrostAccessibleButton(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void FrostAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(frostInterface); });
}

void FrostAccessible::announce(QWidget* control)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent value(control, QAccessible::ValueChanged);
    QAccessible::updateAccessibility(&value);
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent state(control, changed);
    QAccessible::updateAccessibility(&state);
}

} // namespace ToolKit
