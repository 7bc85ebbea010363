#pragma once

#include "Platform/Time/Scheduler.h"

#include <functional>
#include <memory>

namespace Platform {

// Passes a burst of pointer moves on as one, and at once: a move is passed on
// right after the events read together with it are handled, and the moves
// among them all join it. Nothing waits for a time, so the last move of a
// quick hop reaches the handler as soon as the program has read it, however
// soon after the one before it came; a program that fell behind (drawing, or
// on a busy machine) catches up with one move, not with each it missed. The
// handler reads where the pointer is. Main thread only.
class MotionCoalescer {
public:
    using Handler = std::function<void()>;

    MotionCoalescer(Scheduler& scheduler, Handler handler);
    ~MotionCoalescer();

    // A move came; it is passed on once the events read with it are handled.
    void offer();
    // Passes a held move on now.
    void flush();
    // Forgets a held move (the pointer's real place is read some other way).
    void drop();
    bool holding() const { return m_holding; }

    MotionCoalescer(const MotionCoalescer&) = delete;
    MotionCoalescer& operator=(const MotionCoalescer&) = delete;

private:
    Scheduler& m_scheduler;
    Handler m_handler;
    bool m_holding = false;
    bool m_posted = false;
    // A passing posted for this coalescer does nothing once it is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Platform
