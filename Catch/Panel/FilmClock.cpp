#include "Catch/Panel/FilmClock.h"

#include "Platform/Motion/Easing.h"

#include <algorithm>

namespace Catch {

void FilmClock::advance(double to) { m_now = std::max(m_now, to); }

void FilmClock::catchUp()
{
    for (Track& track : m_tracks)
        track.bringUpTo(m_now);
}

double FilmClock::value(const QString& name, double target, const Curve& curve, double delay,
                        std::optional<double> initial)
{
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        found = m_tracks.insert(name, Track::resting(initial.value_or(target), m_now, curve));
    Track& track = *found;
    track.bringUpTo(m_now);
    const double reached = track.x;
    if (track.target != target)
        track.retarget(target, curve, m_now + delay);
    return reached;
}

void FilmClock::forget(const QString& prefix)
{
    m_tracks.removeIf([&](const QHash<QString, Track>::iterator& entry) { return entry.key().startsWith(prefix); });
}

double FilmClock::bezier(double t, double x1, double y1, double x2, double y2)
{
    return Platform::Easing::bezier(t, x1, y1, x2, y2);
}

} // namespace Catch
