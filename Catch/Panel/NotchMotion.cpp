#include "Catch/Panel/NotchMotion.h"

#include "Catch/Panel/NotchLayout.h"
#include "Platform/Motion/ReduceMotion.h"

#include <cmath>

namespace Catch {

using Platform::Spring;

NotchMotion::NotchMotion(const NotchSpot& notch, const Platform::Clock& clock, bool reduceMotion, QObject* parent)
    : QObject(parent),
      m_clock(clock),
      m_w(Spring::resting(notch.size.width(), restingResponse, restingDamping)),
      m_h(Spring::resting(notch.size.height(), restingResponse, restingDamping)),
      m_dx(Spring::resting(NotchLayout::center, restingResponse, restingDamping)),
      m_dy(Spring::resting(notch.size.height(), restingResponse, restingDamping)),
      m_dr(Spring::resting(0, restingResponse, restingDamping)),
      m_reduceMotion(reduceMotion)
{
    m_liquid = {m_w.x, m_h.x, m_dx.x, m_dy.x, 0};
}

NotchMotion::~NotchMotion()
{
    if (isRunning())
        m_host->stop();
}

void NotchMotion::setHost(Platform::DisplayLink* host)
{
    if (m_host == host)
        return;
    if (isRunning())
        m_host->stop();
    m_host = host;
}

bool NotchMotion::systemReducesMotion() { return Platform::ReduceMotion::system(); }

const Spring& NotchMotion::spring(Key key) const { return const_cast<NotchMotion*>(this)->springRef(key); }

Spring& NotchMotion::springRef(Key key)
{
    switch (key) {
    case Key::w: return m_w;
    case Key::h: return m_h;
    case Key::dx: return m_dx;
    case Key::dy: return m_dy;
    case Key::dr: return m_dr;
    }
    return m_dr;
}

void NotchMotion::publish()
{
    // A radius that swings below 0 (or is not a number) shows no drop.
    const double radius = std::isnan(m_dr.x) || m_dr.x < 0 ? 0.0 : m_dr.x;
    m_liquid = {m_w.x, m_h.x, m_dx.x, m_dy.x, radius};
    emit liquidChanged();
}

void NotchMotion::place(std::optional<double> width, std::optional<double> height, std::optional<NotchMath::Drop> drop)
{
    if (width)
        m_w = Spring::resting(*width, restingResponse, restingDamping);
    if (height)
        m_h = Spring::resting(*height, restingResponse, restingDamping);
    if (drop) {
        m_dx = Spring::resting(drop->x, restingResponse, restingDamping);
        m_dy = Spring::resting(drop->y, restingResponse, restingDamping);
        m_dr = Spring::resting(drop->r, restingResponse, restingDamping);
    }
    publish();
}

void NotchMotion::move(Key key, double target, double response, double damping)
{
    Spring& spring = springRef(key);
    spring.target = target;
    spring.tune(response, m_reduceMotion ? 1.0 : damping);
    if (m_reduceMotion) {
        spring.x = target;
        spring.v = 0;
    }
    animate();
}

void NotchMotion::animate()
{
    if (m_manual)
        return;
    if (!m_reduceMotion) {
        if (isRunning())
            return;  // the running link picks up the new targets
        if (m_host) {
            m_last = m_clock.seconds();
            QPointer<NotchMotion> self(this);
            m_host->start([self] {
                if (self)
                    self->frame();
            });
            return;
        }
    }
    publish();
}

void NotchMotion::frame()
{
    const double now = m_clock.seconds();
    const double dt = std::min(now - m_last, longestFrame);
    m_last = now;
    bool moving = false;
    for (Spring* spring : {&m_w, &m_h, &m_dx, &m_dy, &m_dr})
        moving = spring->step(dt) || moving;
    publish();
    if (!moving && m_host)
        m_host->stop();
}

void NotchMotion::advance(double dt)
{
    for (Spring* spring : {&m_w, &m_h, &m_dx, &m_dy, &m_dr})
        spring->step(dt);
    publish();
}

} // namespace Catch
