#include "Platform/Input/MotionCoalescer.h"

#include <algorithm>
#include <utility>

namespace Platform {

MotionCoalescer::MotionCoalescer(Scheduler& scheduler, double frameSeconds, Handler handler)
    : m_scheduler(scheduler), m_frame(frameSeconds), m_handler(std::move(handler))
{
}

MotionCoalescer::~MotionCoalescer() { drop(); }

void MotionCoalescer::offer(QPointF position)
{
    const double now = m_scheduler.clock().seconds();
    if (!m_held && (!m_lastAt || now - *m_lastAt >= m_frame)) {
        deliver(position);
        return;
    }
    m_held = position;
    if (m_ticket != 0)
        return;
    const double wait = std::max(0.0, *m_lastAt + m_frame - now);
    m_ticket = m_scheduler.after(wait, [this] {
        m_ticket = 0;
        flush();
    });
}

void MotionCoalescer::flush()
{
    if (m_ticket != 0) {
        m_scheduler.cancel(m_ticket);
        m_ticket = 0;
    }
    if (const auto held = std::exchange(m_held, std::nullopt))
        deliver(*held);
}

void MotionCoalescer::drop()
{
    if (m_ticket != 0) {
        m_scheduler.cancel(m_ticket);
        m_ticket = 0;
    }
    m_held.reset();
}

void MotionCoalescer::deliver(QPointF position)
{
    m_lastAt = m_scheduler.clock().seconds();
    if (m_handler)
        m_handler(position);
}

} // namespace Platform
