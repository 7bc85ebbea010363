#include "Platform/Input/MemoryMouseMonitor.h"

namespace Platform {

bool MemoryMouseMonitor::install(Handler handler)
{
    if (!m_reason.isEmpty() || !handler)
        return false;
    m_handler = std::move(handler);
    ++m_installs;
    return true;
}

void MemoryMouseMonitor::remove() { m_handler = nullptr; }

bool MemoryMouseMonitor::send(Event event)
{
    if (!m_handler)
        return false;
    // A copy: the handler may remove the monitor while it runs.
    const Handler handler = m_handler;
    handler(event);
    return true;
}

} // namespace Platform
