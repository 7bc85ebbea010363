#pragma once

#include "Catch/Panel/NotchTarget.h"
#include "Platform/Motion/Curve.h"
#include "Platform/Motion/Track.h"

#include <QHash>
#include <QRectF>
#include <QString>
#include <optional>

namespace Catch {

// A clock of film time with named animation tracks whose values are worked
// out for exact film times, the same on every run, however slowly or quickly
// the frames are rendered. The film's driver sets its time; the island views
// read their animated values from it when they draw a film. Main thread only.
class FilmClock {
public:
    using Curve = Platform::Curve;
    using Track = Platform::Track;

    FilmClock() = default;

    double now() const { return m_now; }
    // Moves the time on; an earlier time changes nothing. Tracks catch up when read.
    void advance(double to);
    // Brings every track up to the present time, as reading each would.
    void catchUp();

    // The named track's value at the present time. A track read for the first
    // time starts at the initial value (else at the target); a new target
    // starts a move along the curve after the delay, counted from `since`
    // when given (the moment the target changed, which a live view learns
    // only as it draws; never before the track was last brought up to),
    // else from the present time, when the value is as it was before the
    // move begins.
    double value(const QString& name, double target, const Curve& curve, double delay = 0,
                 std::optional<double> initial = std::nullopt, std::optional<double> since = std::nullopt);
    // Drops every track whose name begins with the prefix.
    void forget(const QString& prefix);

    // The Bezier easing the film uses for its own curves.
    static double bezier(double t, double x1, double y1, double x2, double y2);

    const QHash<QString, Track>& tracks() const { return m_tracks; }
    // Frames of tiles and ways, copied into the panel's model by the driver.
    const QHash<NotchTarget, QRectF>& frames() const { return m_frames; }
    void setFrames(const QHash<NotchTarget, QRectF>& frames) { m_frames = frames; }

private:
    double m_now = 0;
    QHash<QString, Track> m_tracks;
    QHash<NotchTarget, QRectF> m_frames;
};

} // namespace Catch
