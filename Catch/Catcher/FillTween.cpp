#include "Catch/Catcher/FillTween.h"

#include "Platform/Motion/Easing.h"

#include <algorithm>

namespace Catch {

FillTween::FillTween(std::shared_ptr<Platform::Scheduler> scheduler, std::function<void(double)> set)
    : m_scheduler(std::move(scheduler)), m_set(std::move(set))
{
}

FillTween::~FillTween() { stop(); }

void FillTween::run(double from, double to, double seconds, Curve curve)
{
    stop();
    m_from = from;
    m_to = to;
    m_seconds = seconds;
    m_curve = curve;
    m_start = m_scheduler->clock().seconds();
    m_set(from);
    m_ticket = m_scheduler->after(step, [this] { tick(); });
}

void FillTween::stop()
{
    if (m_ticket)
        m_scheduler->cancel(*m_ticket);
    m_ticket.reset();
}

void FillTween::tick()
{
    m_ticket.reset();
    const double t = m_seconds > 0 ? std::clamp((m_scheduler->clock().seconds() - m_start) / m_seconds, 0.0, 1.0) : 1.0;
    const double eased = m_curve == Curve::ease ? Platform::Easing::ease(t) : Platform::Easing::easeInOut(t);
    m_set(t >= 1.0 ? m_to : m_from + (m_to - m_from) * eased);
    if (t < 1.0)
        m_ticket = m_scheduler->after(step, [this] { tick(); });
}

} // namespace Catch
