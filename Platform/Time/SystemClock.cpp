#include "Platform/Time/SystemClock.h"

#include <chrono>

namespace Platform {

const Clock& Clock::system()
{
    static const SystemClock clock;
    return clock;
}

double SystemClock::seconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

} // namespace Platform
