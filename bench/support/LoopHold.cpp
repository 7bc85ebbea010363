/*
 * Compares each firing of a zero-interval timer with the one before and keeps the largest steps in
 * wall and processor time. start() must run on the thread to be measured, since the processor
 * clock read is the calling thread's.
 */
#include "bench/support/LoopHold.h"

#include <algorithm>
#include <ctime>

namespace {

qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

LoopHold::LoopHold()
{
    m_clock.start();
    m_beat.setInterval(0);
    QObject::connect(&m_beat, &QTimer::timeout, [this] { turned(); });
}

void LoopHold::start()
{
    m_longest = 0;
    m_longestWork = 0;
    // Fresh baselines keep the time before this call out of the first gap.
    m_lastTurn = m_clock.nsecsElapsed();
    m_lastWork = threadNanoseconds();
    m_beat.start();
}

void LoopHold::stop() { m_beat.stop(); }

void LoopHold::turned()
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longest = std::max(m_longest, now - m_lastTurn);
    m_lastTurn = now;
    const qint64 work = threadNanoseconds();
    m_longestWork = std::max(m_longestWork, work - m_lastWork);
    m_lastWork = work;
}
