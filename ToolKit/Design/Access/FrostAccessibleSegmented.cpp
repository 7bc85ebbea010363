#include "ToolKit/Design/Access/FrostAccessibleSegmented.h"

#include "ToolKit/Design/Access/FrostAccessibleSegment.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"

namespace ToolKit {

FrostAccessibleSegmented::FrostAccessibleSegmented(FrostSegmented* picker)
    : QAccessibleWidget(picker, QAccessible::PageTabList)
{
}

FrostAccessibleSegmented::~FrostAccessibleSegmented()
{
    for (const QAccessible::Id id : std::as_const(m_segments))
        QAccessible::deleteAccessibleInterface(id);
}

FrostSegmented* FrostAccessibleSegmented::picker() const
{
    return static_cast<FrostSegmented*>(widget());
}

QString FrostAccessibleSegmented::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value) {
        const int chosen = picker()->chosenIndex();
        return chosen < 0 ? QString() : picker()->options().at(chosen).title;
    }
    return QAccessibleWidget::text(t);
}

int FrostAccessibleSegmented::childCount() const
{
    return int(picker()->options().size());
}

QAccessibleInterface* FrostAccessibleSegmented::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    while (m_segments.size() <= index) {
        auto* segment = new FrostAccessibleSegment(const_cast<FrostAccessibleSegmented*>(this),
                                                   int(m_segments.size()));
        m_segments.append(QAccessible::registerAccessibleInterface(segment));
    }
    return QAccessible::accessibleInterface(m_segments.at(index));
}

int FrostAccessibleSegmented::indexOfChild(const QAccessibleInterface* child) const
{
    const int index = m_segments.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)));
    return index;
}

} // namespace ToolKit
