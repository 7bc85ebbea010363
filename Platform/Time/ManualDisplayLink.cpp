#include "Platform/Time/ManualDisplayLink.h"

namespace Platform {

void ManualDisplayLink::start(std::function<void()> frame)
{
    m_frame = std::move(frame);
    if (!m_running)
        ++m_starts;
    m_running = true;
}

bool ManualDisplayLink::tick()
{
    if (!m_running || !m_frame)
        return false;
    const auto frame = m_frame;
    frame();
    return true;
}

} // namespace Platform
