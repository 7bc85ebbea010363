#include "Catch/Island/IslandTime.h"

#include <cmath>

namespace Catch {
namespace {

// Closer than this to its target and slower than this, a value is at rest.
constexpr double kRestDistance = 1e-3;
constexpr double kRestSpeed = 1e-2;

bool atRest(const Platform::Track& track)
{
    return track.start <= track.time && std::abs(track.x - track.target) <= kRestDistance &&
           std::abs(track.v) <= kRestSpeed;
}

} // namespace

void IslandTime::restart(double seconds)
{
    m_live = FilmClock();
    m_live.advance(seconds);
    m_changedAt.reset();
}

double IslandTime::now() const
{
    if (m_film)
        return m_film->now();
    if (m_still)
        return 0;
    return m_live.now();
}

double IslandTime::value(const QString& name, double target, const Platform::Curve& curve, double delay,
                         std::optional<double> initial, bool entersLive)
{
    if (m_film)
        return m_film->value(name, target, curve, delay, initial);
    if (m_still)
        return target;
    return m_live.value(name, target, curve, delay, entersLive ? initial : std::nullopt, m_changedAt);
}

bool IslandTime::moving() const
{
    for (const Platform::Track& track : m_live.tracks()) {
        if (!atRest(track))
            return true;
    }
    return false;
}

bool IslandTime::resting(const QString& prefix) const
{
    if (m_film)
        return false;
    if (m_still)
        return true;
    const QHash<QString, Platform::Track>& tracks = m_live.tracks();
    for (auto it = tracks.begin(); it != tracks.end(); ++it) {
        if (it.key().startsWith(prefix) && !atRest(it.value()))
            return false;
    }
    return true;
}

} // namespace Catch
