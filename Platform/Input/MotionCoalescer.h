#pragma once

#include "Platform/Time/Scheduler.h"

#include <QPointF>
#include <functional>
#include <optional>

namespace Platform {

// Passes pointer moves on at most once a frame without losing the last one:
// a move that comes sooner than a frame after the one before is held, a newer
// one replaces it, and the newest is passed on when the frame is up. A quick
// last move onto something therefore always arrives. Main thread only.
class MotionCoalescer {
public:
    using Handler = std::function<void(QPointF)>;

    MotionCoalescer(Scheduler& scheduler, double frameSeconds, Handler handler);
    ~MotionCoalescer();

    void offer(QPointF position);
    // Passes a held move on now.
    void flush();
    // Forgets a held move (the pointer's real place is read some other way).
    void drop();
    bool holding() const { return m_held.has_value(); }

    MotionCoalescer(const MotionCoalescer&) = delete;
    MotionCoalescer& operator=(const MotionCoalescer&) = delete;

private:
    void deliver(QPointF position);

    Scheduler& m_scheduler;
    double m_frame;
    Handler m_handler;
    std::optional<QPointF> m_held;
    std::optional<double> m_lastAt;
    Scheduler::Ticket m_ticket = 0;
};

} // namespace Platform
