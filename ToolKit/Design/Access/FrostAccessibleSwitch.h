#pragma once

#include <QAccessibleWidget>

namespace ToolKit {

class FrostToggle;
class FrostCheckbox;

// The switch and the tick box as assistive technology sees them: a check
// box whose value is "On"/"Off" (or "Ticked"/"Not ticked"), checked while
// on, and whose press or toggle action flips it as a click does.
class FrostAccessibleSwitch : public QAccessibleWidget {
public:
    explicit FrostAccessibleSwitch(FrostToggle* toggle);
    explicit FrostAccessibleSwitch(FrostCheckbox* box);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    bool isOn() const;
    QString value() const;
    void click();
};

} // namespace ToolKit
