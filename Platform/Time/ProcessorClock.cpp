#include "Platform/Time/ProcessorClock.h"

#include "Platform/App/Sanitizers.h"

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

bool ProcessorClock::judgesTimes() { return !Sanitizers::present; }

bool ProcessorClock::within(double seconds, double bound)
{
    return !judgesTimes() || seconds < bound;
}

} // namespace Platform
