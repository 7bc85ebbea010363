#pragma once

// The scheduler a live test hands the program under test in place of the
// system's: delayed work runs on the main thread's timers as the program's
// own does, on a clock that is the machine's plus however far the test has
// skipped. skip() moves that clock on and runs at once, in time order, the
// work that falls due on the way; the rest keeps its real timers, re-armed for
// what is left. So "it lingers 1.6 s while the pointer is over it" is checked
// by skipping past 1.6 s and looking, never by sleeping, and a "nothing
// happens" check skips past every delay the program might still act on.
#include "Platform/Time/Clock.h"
#include "Platform/Time/Scheduler.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>

class QTimer;

namespace TestSupport {

class SteppedScheduler : public QObject, public Platform::Scheduler {
public:
    // Made for sharing with the program under test: whichever thread lets go
    // of it last (a job's worker may), it is deleted on its own thread, where
    // its timers are.
    static std::shared_ptr<SteppedScheduler> make();

    explicit SteppedScheduler(QObject* parent = nullptr);
    ~SteppedScheduler() override;

    Ticket after(double seconds, std::function<void()> work) override;
    void cancel(Ticket ticket) override;
    void post(std::function<void()> work) override;
    const Platform::Clock& clock() const override { return m_clock; }

    // Moves the clock on by the seconds, running the work that falls due on
    // the way, each at its own time. Call on the main thread.
    void skip(double seconds);
    // Delayed work still waiting.
    int pending() const { return int(m_items.size()); }

private:
    // The machine's clock and calendar, plus the skipped seconds.
    class SkippedClock : public Platform::Clock {
    public:
        double seconds() const override;
        QDateTime now() const override;
        std::atomic<double> skipped{0};
    };

    struct Item {
        Ticket ticket = 0;
        double due = 0;
        std::function<void()> work;
        QTimer* timer = nullptr;
    };

    void arm(Item& item);
    // Runs the item of the ticket when it is still waiting.
    void run(Ticket ticket);

    SkippedClock m_clock;
    QList<Item> m_items;
    Ticket m_next = 1;
};

} // namespace TestSupport
