#pragma once

#include <QAccessibleWidget>

namespace ToolKit {

class FrostSlider;

// The slider as one element: its value is the percentage text ("50
// percent"), its numbers the bound value within the range, and its
// increase and decrease actions the slider's own adjustments.
class FrostAccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit FrostAccessibleSlider(FrostSlider* slider);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    FrostSlider* slider() const;
};

} // namespace ToolKit
