#pragma once

#include <QAccessibleWidget>

namespace ToolKit {

class FrostProgress;

// The thin progress bar: a progress bar whose value is its percentage and
// whose numbers run from 0 to 1.
class FrostAccessibleProgress : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FrostAccessibleProgress(FrostProgress* bar);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 1.0; }
    QVariant minimumValue() const override { return 0.0; }
    QVariant minimumStepSize() const override { return 0.0; }

private:
    FrostProgress* bar() const;
};

} // namespace ToolKit
