#pragma once

#include "Catch/Panel/FilmClock.h"

#include <QString>
#include <optional>

namespace Catch {

// Where the island views take every moving value from. Each value is asked
// for by name with its target, curve and delay, and comes from one of three
// sources:
// - the film's clock, when the film draws the island: the named track at the
//   film's time, exactly as the film asks;
// - still, for pictures of a flat model: the target itself, at time 0;
// - live, in the panel: tracks of the island's own, at the time the panel
//   last set (the views never read a clock themselves). A live value starts
//   at its target when first asked for and moves along its curve whenever
//   the target changes, as the platform's animations would.
// Main thread only.
class IslandTime {
public:
    IslandTime() = default;

    // The film's clock, or none outside the film; not owned.
    void setFilm(FilmClock* film) { m_film = film; }
    FilmClock* film() const { return m_film; }
    // Values are their targets (pictures of a flat model); a film clock wins.
    void setStill(bool still) { m_still = still; }
    bool still() const { return !m_film && m_still; }

    // Moves the live time on (an earlier time changes nothing).
    void setNow(double seconds) { m_live.advance(seconds); }
    // What the views show changed at the live time now: a live value whose
    // target this change moved starts on its way from now, not from when it
    // is first drawn, so the first frame after a change already shows the
    // change under way (the frame comes later: a refresh, a slow drawing, a
    // busy machine). Until drawn() the values are drawn that way.
    void changed() { m_changedAt = m_live.now(); }
    // Every value has been drawn since the change: later targets (a view
    // that changes its own with time) start when they are drawn.
    void drawn() { m_changedAt.reset(); }
    // Starts the live values afresh at a time, on a clock of another origin.
    void restart(double seconds);
    // The time the views draw at: the film's, the live one, or 0 when still.
    double now() const;

    // The named value. `initial` is where a new film track starts (its target
    // when none is given); a live track starts there only when `entersLive`
    // is set, for views that move in when they appear.
    double value(const QString& name, double target, const Platform::Curve& curve, double delay = 0,
                 std::optional<double> initial = std::nullopt, bool entersLive = false);

    // Drops live tracks whose names begin with the prefix (a view that went
    // away starts afresh when it comes back).
    void forget(const QString& prefix) { m_live.forget(prefix); }
    // Brings every live value up to now, also one no view asks for any more
    // (the done face's, once the island has folded): judged where it was
    // last asked for, a value that went away mid-move would keep the panel
    // drawing for ever. Call it before asking moving().
    void catchUp() { m_live.catchUp(); }
    // Whether any live value is still on its way, as it was last brought
    // up, so the panel keeps drawing.
    bool moving() const;
    // Whether every value whose name begins with the prefix is at rest, as
    // it was last brought up: still pictures' always are, the film's are
    // never taken to be (it is drawn afresh at every time it is asked for).
    bool resting(const QString& prefix) const;

private:
    FilmClock* m_film = nullptr;
    FilmClock m_live;
    std::optional<double> m_changedAt;
    bool m_still = false;
};

} // namespace Catch
