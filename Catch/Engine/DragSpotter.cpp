#include "Catch/Engine/DragSpotter.h"

namespace Catch {

void DragSpotter::down(qint64 count)
{
    m_pressedAt = count;
    m_spotted = false;
}

DragSpotter::Change DragSpotter::dragged(qint64 count, bool hasFiles)
{
    if (m_spotted || !m_pressedAt)
        return Change::none;
    if (count != *m_pressedAt && hasFiles) {
        m_spotted = true;
        return Change::started;
    }
    return Change::none;
}

DragSpotter::Change DragSpotter::up()
{
    const bool wasSpotted = m_spotted;
    m_pressedAt.reset();
    m_spotted = false;
    return wasSpotted ? Change::ended : Change::none;
}

} // namespace Catch
