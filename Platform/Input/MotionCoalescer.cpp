#include "Platform/Input/MotionCoalescer.h"

#include <utility>

namespace Platform {

MotionCoalescer::MotionCoalescer(Scheduler& scheduler, Handler handler)
    : m_scheduler(scheduler), m_handler(std::move(handler))
{
}

MotionCoalescer::~MotionCoalescer() = default;

void MotionCoalescer::offer()
{
    m_holding = true;
    if (m_posted)
        return;
    m_posted = true;
    // Posted work runs after the events already read, so every move among
    // them joins this one.
    m_scheduler.post([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.expired())
            return;
        m_posted = false;
        flush();
    });
}

void MotionCoalescer::flush()
{
    if (!std::exchange(m_holding, false))
        return;
    if (m_handler)
        m_handler();
}

void MotionCoalescer::drop() { m_holding = false; }

} // namespace Platform
