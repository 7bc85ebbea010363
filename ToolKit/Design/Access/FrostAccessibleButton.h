#pragma once

#include <QAccessibleWidget>

namespace ToolKit {

// The text buttons and the round icon buttons: a push button named by its
// title or help text; the icon toggle is also checkable, and checked and
// selected while on. The pop-up menu's button is a combo box whose value is
// the title it shows. Pressing runs the button as a click does.
class FrostAccessibleButton : public QAccessibleWidget {
public:
    explicit FrostAccessibleButton(QWidget* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

} // namespace ToolKit
