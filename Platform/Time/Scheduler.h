#pragma once

#include "Platform/Time/Clock.h"

#include <QtGlobal>
#include <functional>

namespace Platform {

// Delayed work on the main thread, with cancel. Every delay and time-out of
// the catcher goes through one of these, so tests run them by moving a manual
// clock instead of sleeping.
class Scheduler {
public:
    using Ticket = quint64;  // 0 is never a ticket

    virtual ~Scheduler() = default;

    // Runs the work once, on the scheduler's thread, after the delay in
    // seconds. Call from the scheduler's thread.
    virtual Ticket after(double seconds, std::function<void()> work) = 0;
    // Drops work that has not run yet; an unknown or spent ticket is ignored.
    virtual void cancel(Ticket ticket) = 0;
    // Runs the work soon on the scheduler's thread. Safe from any thread.
    virtual void post(std::function<void()> work) = 0;
    // The clock the delays are measured on.
    virtual const Clock& clock() const = 0;

    // The program's scheduler: timers on the main thread's event loop.
    static Scheduler& system();

    // What is left of a wait of `wait` seconds once `passed` have, for a
    // timer that ran to look again: at least a millisecond, so a timer that
    // ran a hair early (its clock's rounding) then still moves on rather than
    // running again at the same moment.
    static double leftOf(double wait, double passed) { return wait - passed > 0.001 ? wait - passed : 0.001; }
};

} // namespace Platform
