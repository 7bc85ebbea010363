#include "Platform/Motion/Animator.h"

#include "Platform/Time/DisplayLink.h"

#include "Platform/Motion/ReduceMotion.h"
#include "Platform/Time/Clock.h"
#include "Platform/Time/TimerDisplayLink.h"

#include <algorithm>
#include <cmath>

namespace Platform {

Animator::Animator(QObject* parent)
    : QObject(parent)
    , m_clock(&Clock::system())
{
}

Animator::~Animator()
{
    if (m_link)
        m_link->stop();
}

void Animator::drive(const Clock& clock, DisplayLink* link, bool reduceMotion)
{
    if (m_link)
        m_link->stop();
    m_clock = &clock;
    m_link = link;
    m_ownLink.reset();
    m_reduceMotion = reduceMotion;
    // Times of the old clock mean nothing on the new one.
    const double now = clock.seconds();
    for (Track& track : m_tracks)
        track = Track::resting(track.target, now, track.curve);
}

bool Animator::reduceMotion() const
{
    if (!m_reduceMotion)
        m_reduceMotion = ReduceMotion::system();
    return *m_reduceMotion;
}

void Animator::bringUp(Track& track) const
{
    track.bringUpTo(m_clock->seconds());
    if (track.curve.isSpring() && atRest(track)) {
        track.x = track.target;
        track.v = 0;
    }
}

bool Animator::atRest(const Track& track)
{
    if (track.curve.isSpring()) {
        // The same bounds as the island's springs: scaled by the target.
        const double m = std::max(std::abs(track.target), 1.0);
        return std::abs(track.x - track.target) < 0.002 * m && std::abs(track.v) < 0.01 * m;
    }
    return track.time >= track.start + track.curve.seconds;
}

double Animator::value(int key, double fallback) const
{
    const auto found = m_tracks.find(key);
    if (found == m_tracks.end())
        return fallback;
    bringUp(*found);
    return found->x;
}

double Animator::target(int key, double fallback) const
{
    const auto found = m_tracks.constFind(key);
    return found == m_tracks.constEnd() ? fallback : found->target;
}

void Animator::jump(int key, double value)
{
    const auto found = m_tracks.constFind(key);
    const Curve curve = found == m_tracks.constEnd() ? Curve::ease(0) : found->curve;
    m_tracks.insert(key, Track::resting(value, m_clock->seconds(), curve));
}

void Animator::animate(int key, double target, const Curve& curve, double delay)
{
    const auto found = m_tracks.find(key);
    if (found == m_tracks.end() || reduceMotion() || !(curve.seconds > 0)) {
        jump(key, target);
        return;
    }
    if (found->target == target && (found->curve == curve || !moving(key)))
        return;
    const double now = m_clock->seconds();
    bringUp(*found);
    found->retarget(target, curve, now + std::max(0.0, delay));
    if (!link().isRunning())
        link().start([this] { onFrame(); });
}

bool Animator::moving(int key) const
{
    const auto found = m_tracks.find(key);
    if (found == m_tracks.end())
        return false;
    bringUp(*found);
    return !atRest(*found);
}

bool Animator::moving() const
{
    for (auto it = m_tracks.keyBegin(); it != m_tracks.keyEnd(); ++it)
        if (moving(*it))
            return true;
    return false;
}

void Animator::onFrame()
{
    const bool still = !moving();
    emit frame();
    if (still)
        link().stop();
}

DisplayLink& Animator::link()
{
    if (!m_link) {
        m_ownLink = std::make_unique<TimerDisplayLink>();
        m_link = m_ownLink.get();
    }
    return *m_link;
}

} // namespace Platform
