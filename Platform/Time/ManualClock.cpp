#include "Platform/Time/ManualClock.h"

#include <cmath>

namespace Platform {

ManualClock::ManualClock(const QDateTime& start) : m_start(start) {}

double ManualClock::seconds() const
{
    QMutexLocker locker(&m_lock);
    return m_seconds;
}

QDateTime ManualClock::now() const
{
    QMutexLocker locker(&m_lock);
    return m_start.addMSecs(std::llround(m_seconds * 1000.0));
}

void ManualClock::advance(double seconds)
{
    QMutexLocker locker(&m_lock);
    if (seconds > 0)
        m_seconds += seconds;
}

void ManualClock::advanceTo(double seconds)
{
    QMutexLocker locker(&m_lock);
    if (seconds > m_seconds)
        m_seconds = seconds;
}

} // namespace Platform
