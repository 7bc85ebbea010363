#include "Platform/Time/ProcessorClock.h"

#include <time.h>

namespace Platform {

ProcessorClock::ProcessorClock(Scope scope)
    : m_scope(scope)
{
    restart();
}

void ProcessorClock::restart()
{
    m_start = now();
}

double ProcessorClock::seconds() const
{
    return now() - m_start;
}

double ProcessorClock::now() const
{
    timespec spent{};
    clock_gettime(m_scope == Scope::thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

bool ProcessorClock::judgesTimes()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

bool ProcessorClock::within(double seconds, double bound)
{
    return !judgesTimes() || seconds < bound;
}

} // namespace Platform
