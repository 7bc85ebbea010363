#pragma once

#include <malloc.h>

namespace TestSupport {

// From now on the C library's allocator hands out every block filled with the
// complement of `pattern`, and fills every block given back with `pattern`
// (glibc's M_PERTURB; 0 stops it). Memory read before it is written then
// holds what the test chose, not what the process happened to do before.
// It holds for the whole process: meant for a child copy (runInChild).
// False when the allocator takes no fill (a sanitizer's does not).
inline bool fillHeap(int pattern)
{
    return ::mallopt(M_PERTURB, pattern) == 1;
}

} // namespace TestSupport
