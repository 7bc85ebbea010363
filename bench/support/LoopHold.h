#pragma once

// How long the thread's event loop is held: the longest gap between two of
// its turns while running, on the wall clock and in the thread's own
// processor time (which leaves out the times a busy machine gave the
// processor to others). A timer of no interval marks each turn.
#include <QElapsedTimer>
#include <QTimer>

class LoopHold {
public:
    LoopHold();
    // From now on, afresh.
    void start();
    void stop();
    // The longest gaps since start(), in nanoseconds.
    qint64 longest() const { return m_longest; }
    qint64 longestWork() const { return m_longestWork; }

private:
    void turned();

    QElapsedTimer m_clock;
    QTimer m_beat;
    qint64 m_lastTurn = 0;
    qint64 m_longest = 0;
    qint64 m_lastWork = 0;
    qint64 m_longestWork = 0;
};
