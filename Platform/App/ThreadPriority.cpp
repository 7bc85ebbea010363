#include "Platform/App/ThreadPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace Platform {

int ThreadPriority::current()
{
    // On Linux a "process" priority asked of the calling thread is that thread's own.
    return getpriority(PRIO_PROCESS, 0);
}

} // namespace Platform

// Takes the place of the C library's nice() for every library this program
// loads (see ThreadPriority.h): the priority stays, and the answer is the
// nice value as it is, as nice() gives it on success.
extern "C" __attribute__((visibility("default"))) int nice(int) noexcept
{
    errno = 0;
    return Platform::ThreadPriority::current();
}
