#pragma once

#include <QDateTime>

namespace Platform {

// Where the program reads the time. Delays, time-outs and springs ask a clock
// rather than the system, so tests can move time by hand and never sleep.
class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a steady clock that never goes back (for springs and delays).
    virtual double seconds() const = 0;
    // The calendar time (for stored dates and file ages).
    virtual QDateTime now() const = 0;

    // The clock of the machine.
    static const Clock& system();
};

} // namespace Platform
