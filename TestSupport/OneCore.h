#pragma once

#include <sched.h>

namespace TestSupport {

// Holds the calling process (and the threads it starts from now on) to the
// first core it may use. False when the allowed cores could not be read or
// changed. Meant for a child of the test: the test program itself keeps its
// cores.
inline bool holdToOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return false;
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

} // namespace TestSupport
