#include "ToolKit/Design/Access/FrostAccessibleProgress.h"

#include "ToolKit/Design/Controls/FrostProgress.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace ToolKit {

FrostAccessibleProgress::FrostAccessibleProgress(FrostProgress* bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar)
{
}

FrostProgress* FrostAccessibleProgress::bar() const
{
    return static_cast<FrostProgress*>(widget());
}

QVariant FrostAccessibleProgress::currentValue() const
{
    const double fraction = bar()->fraction();
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

QString FrostAccessibleProgress::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return QCoreApplication::translate("ToolKit::FrostProgress", "%1 percent")
            .arg(std::llround(currentValue().toDouble() * 100));
    return QAccessibleWidget::text(t);
}

void* FrostAccessibleProgress::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

} // namespace ToolKit
