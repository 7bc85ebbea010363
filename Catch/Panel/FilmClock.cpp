/*
 * Keeps a film time that never runs backwards and a hash of named tracks, which move only when
 * value() reads them or catchUp() goes over them.
 */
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
                        std::optional<double> initial, std::optional<double> since)
{
    const double from = since ? std::min(*since, m_now) : m_now;
    auto found = m_tracks.find(name);
    if (found == m_tracks.end())
        found = m_tracks.insert(name, Track::resting(initial.value_or(target), from, curve));
    Track& track = *found;
    if (track.target != target) {
        // The old move is played up to the start before the new one replaces it. With since 2.0, a
        // track already at 2.5 and a delay of 0.1, the new move begins at 2.6.
        const double start = std::max(from, track.time);
        track.bringUpTo(start);
        track.retarget(target, curve, start + delay);
    }
    track.bringUpTo(m_now);
    return track.x;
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
