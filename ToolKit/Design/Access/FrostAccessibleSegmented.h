#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace ToolKit {

class FrostSegmented;

// The segmented picker as a tab list: its value is the chosen segment's
// title, and each segment is a child that carries the selected state while
// chosen and picks itself when pressed.
class FrostAccessibleSegmented : public QAccessibleWidget {
public:
    explicit FrostAccessibleSegmented(FrostSegmented* picker);
    ~FrostAccessibleSegmented() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    FrostSegmented* picker() const;

private:
    // Made when first asked for, kept in Qt's accessibility cache, let go here.
    mutable QList<QAccessible::Id> m_segments;
};

} // namespace ToolKit
