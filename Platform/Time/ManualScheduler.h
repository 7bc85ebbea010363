#pragma once

#include "Platform/Time/ManualClock.h"
#include "Platform/Time/Scheduler.h"

#include <QList>
#include <QMutex>

namespace Platform {

// A scheduler whose time moves only by advance(): delayed work runs in time
// order (first armed first among equal times) as the clock passes its time,
// and posted work runs at the next advance or flush. For tests and checks.
class ManualScheduler : public Scheduler {
public:
    ManualScheduler() = default;

    Ticket after(double seconds, std::function<void()> work) override;
    void cancel(Ticket ticket) override;
    void post(std::function<void()> work) override;
    const Clock& clock() const override { return m_clock; }

    // Moves the clock on by the given seconds, running everything that falls
    // due on the way, each at its own time.
    void advance(double seconds);
    // Runs posted work and work already due, without moving the clock.
    void flush() { advance(0); }
    // Delayed work still waiting (posted work not counted).
    int pending() const;
    // Posted work still waiting.
    int posted() const;

    ManualClock& manualClock() { return m_clock; }

private:
    struct Item {
        Ticket ticket = 0;
        double due = 0;
        std::function<void()> work;
    };

    bool runPosted();

    ManualClock m_clock;
    mutable QMutex m_lock;
    QList<Item> m_items;
    QList<std::function<void()>> m_posted;
    Ticket m_next = 1;
};

} // namespace Platform
