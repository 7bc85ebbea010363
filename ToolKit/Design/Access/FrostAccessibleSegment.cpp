#include "ToolKit/Design/Access/FrostAccessibleSegment.h"

#include "ToolKit/Design/Access/FrostAccessibleSegmented.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"

namespace ToolKit {

FrostAccessibleSegment::FrostAccessibleSegment(FrostAccessibleSegmented* row, int index)
    : m_row(row)
    , m_index(index)
{
}

bool FrostAccessibleSegment::isValid() const
{
    return m_row->isValid() && m_index < m_row->childCount();
}

QWindow* FrostAccessibleSegment::window() const
{
    return m_row->window();
}

QAccessibleInterface* FrostAccessibleSegment::parent() const
{
    return m_row;
}

QString FrostAccessibleSegment::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && isValid())
        return m_row->picker()->options().at(m_index).title;
    return QString();
}

QRect FrostAccessibleSegment::rect() const
{
    if (!isValid())
        return QRect();
    const FrostSegmented* picker = m_row->picker();
    const QRectF local = picker->segmentRects(picker->width()).at(m_index);
    return QRect(picker->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
}

QAccessible::State FrostAccessibleSegment::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const FrostSegmented* picker = m_row->picker();
    state.selectable = true;
    state.selected = picker->chosenIndex() == m_index;
    state.disabled = !picker->isEnabled();
    state.invisible = !picker->isVisible();
    return state;
}

void* FrostAccessibleSegment::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList FrostAccessibleSegment::actionNames() const
{
    return {pressAction()};
}

void FrostAccessibleSegment::doAction(const QString& actionName)
{
    if (actionName == pressAction() && isValid())
        m_row->picker()->pick(m_index);
}

} // namespace ToolKit
