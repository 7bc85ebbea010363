#include "Platform/App/HeapPolicy.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform {

void HeapPolicy::setUp()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc."))
        return;
    // Three heaps for all threads instead of one per busy thread: the first
    // PDF shrink (bench/start_bench --pdf) peaked at 91 MiB instead of 101
    // and took 1.3 s instead of 2.2.
    mallopt(M_ARENA_MAX, 3);
}

void HeapPolicy::giveBack()
{
    // After the first PDF shrink the process held 54 MiB instead of 99.
    malloc_trim(0);
}

void HeapPolicy::keepFreedBlocks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
}

} // namespace Platform
