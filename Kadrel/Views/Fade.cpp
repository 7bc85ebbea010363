/*
 * Runs a value between 0 and 1 on a clock. setOn() turns the track towards its new end and starts
 * the display link, whose ticks call back until the time is up; value() works out the position
 * when asked.
 */
#include "Kadrel/Views/Fade.h"

#include "Platform/Motion/ReduceMotion.h"
#include "Platform/Time/Clock.h"
#include "Platform/Time/TimerDisplayLink.h"

namespace Kadrel {

MotionContext MotionContext::still()
{
    MotionContext motion;
    motion.jump = true;
    return motion;
}

Fade::Fade(double seconds, const MotionContext& motion, std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , m_seconds(seconds)
    , m_clock(motion.clock ? motion.clock : &Platform::Clock::system())
    , m_link(motion.link)
    , m_jump(motion.jump || Platform::ReduceMotion::system())
    , m_changed(std::move(changed))
{
    m_track = Platform::Track::resting(0, m_clock->seconds(), Platform::Curve::ease(m_seconds));
}

void Fade::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    const double now = m_clock->seconds();
    // With jumping on, the track rests at its end at once and the callback runs once, without a
    // display link.
    if (m_jump) {
        m_track = Platform::Track::resting(on ? 1 : 0, now, Platform::Curve::ease(m_seconds));
        if (m_changed)
            m_changed();
        return;
    }
    // Brought up to the present first, so a fade reversed halfway turns round from where it
    // stands.
    m_track.bringUpTo(now);
    m_track.retarget(on ? 1 : 0, Platform::Curve::ease(m_seconds), now);
    if (!m_link)
        m_link = std::make_shared<Platform::TimerDisplayLink>();
    m_link->start([this] {
        if (m_changed)
            m_changed();
        // Checked after the callback, so the tick that reaches the end is still reported.
        if (m_clock->seconds() >= m_track.start + m_seconds)
            m_link->stop();
    });
}

double Fade::value() const
{
    m_track.bringUpTo(m_clock->seconds());
    return m_track.x;
}

} // namespace Kadrel
