#pragma once

#include "Platform/Motion/Track.h"

#include <QObject>
#include <functional>
#include <memory>

namespace Platform {
class Clock;
class DisplayLink;
}

namespace Kadrel {

// How the framer's views move: the clock and display link they read, and
// whether they jump instead (less motion asked for, or a still picture).
struct MotionContext {
    const Platform::Clock* clock = nullptr;          // the system's when empty
    std::shared_ptr<Platform::DisplayLink> link;    // a timer at the screen's rate when empty
    bool jump = false;
    static MotionContext still();
};

// A value that eases between 0 and 1 over a fixed time, read at the clock's
// time; calls back on every frame while it moves.
class Fade : public QObject {
    Q_OBJECT
public:
    Fade(double seconds, const MotionContext& motion, std::function<void()> changed, QObject* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return m_on; }
    double value() const;

private:
    double m_seconds;
    const Platform::Clock* m_clock;
    std::shared_ptr<Platform::DisplayLink> m_link;
    bool m_jump;
    std::function<void()> m_changed;
    mutable Platform::Track m_track;
    bool m_on = false;
};

} // namespace Kadrel
