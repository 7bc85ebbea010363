#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace ToolKit {

class FrostAccessibleSegmented;

// One segment of a segmented picker: a tab named by its title, selected
// while chosen; pressing it picks it as a click does.
class FrostAccessibleSegment : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    FrostAccessibleSegment(FrostAccessibleSegmented* row, int index);

    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return m_index; }

private:
    FrostAccessibleSegmented* m_row;
    int m_index;
};

} // namespace ToolKit
