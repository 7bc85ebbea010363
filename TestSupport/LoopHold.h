#pragma once

// How long the thread's event loop is held: the longest gap between two of
// its turns while running, on the wall clock and in the thread's own
// processor time (which leaves out the times a busy machine gave the
// processor to others). A timer of no interval marks each turn. For tests
// and benchmarks that hold a program's work off its event loop to a bound.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <ctime>

namespace TestSupport {

class LoopHold {
public:
    LoopHold()
    {
        m_clock.start();
        m_beat.setInterval(0);
        QObject::connect(&m_beat, &QTimer::timeout, [this] { turned(); });
    }
    // From now on, afresh.
    void start()
    {
        m_longest = 0;
        m_longestWork = 0;
        m_lastTurn = m_clock.nsecsElapsed();
        m_lastWork = threadNanoseconds();
        m_beat.start();
    }
    void stop() { m_beat.stop(); }
    // The longest gaps since start(), in nanoseconds.
    qint64 longest() const { return m_longest; }
    // The same on the wall clock, counting the gap still open: a turn that
    // is held now, and reads this when it ends, counts too.
    qint64 longestUntilNow() const { return std::max(m_longest, m_clock.nsecsElapsed() - m_lastTurn); }
    qint64 longestWork() const { return m_longestWork; }

private:
    static qint64 threadNanoseconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    void turned()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_lastTurn);
        m_lastTurn = now;
        const qint64 work = threadNanoseconds();
        m_longestWork = std::max(m_longestWork, work - m_lastWork);
        m_lastWork = work;
    }

    QElapsedTimer m_clock;
    QTimer m_beat;
    qint64 m_lastTurn = 0;
    qint64 m_longest = 0;
    qint64 m_lastWork = 0;
    qint64 m_longestWork = 0;
};

} // namespace TestSupport
