#pragma once

#include "Platform/Motion/Curve.h"
#include "Platform/Motion/Track.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

namespace Platform {

class Clock;
class DisplayLink;

// The animated values of one view, each a track keyed by a small number,
// read at the clock's time and stepped by the display's frame clock while
// any of them moves. Under reduce motion every move lands at once.
class Animator : public QObject {
    Q_OBJECT
public:
    // On the system clock, a display link of its own (made when first
    // needed) and the desktop's reduce-motion setting (read when first needed).
    explicit Animator(QObject* parent = nullptr);
    ~Animator() override;

    // Runs on a caller's clock and display link with a given reduce-motion
    // answer (tests, pictures). Every value comes to rest at its target.
    void drive(const Clock& clock, DisplayLink* link, bool reduceMotion);
    bool reduceMotion() const;
    const Clock& clock() const { return *m_clock; }

    // A value at the clock's time, or the fallback when it was never set.
    double value(int key, double fallback = 0) const;
    // Where a value is going, or the fallback when it was never set.
    double target(int key, double fallback = 0) const;
    // Puts a value at rest at once.
    void jump(int key, double value);
    // Moves a value to a target along a curve, from now or after a delay in
    // seconds; a spring that is interrupted keeps its momentum. Lands at once
    // under reduce motion.
    void animate(int key, double target, const Curve& curve, double delay = 0);
    // Whether a value (or any value) still moves at the clock's time.
    bool moving(int key) const;
    bool moving() const;

signals:
    // One display refresh while something moves; the view redraws.
    void frame();

private:
    void bringUp(Track& track) const;
    static bool atRest(const Track& track);
    void onFrame();
    DisplayLink& link();

    const Clock* m_clock;
    QPointer<DisplayLink> m_link;
    std::unique_ptr<DisplayLink> m_ownLink;
    mutable std::optional<bool> m_reduceMotion;
    mutable QHash<int, Track> m_tracks;
};

} // namespace Platform
