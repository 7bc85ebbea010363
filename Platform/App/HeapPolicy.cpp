#include "Platform/App/HeapPolicy.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace Platform {

void HeapPolicy::setUp()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables && std::strstr(tunables, "glibc.malloc."))
        return;
    // One heap for all threads instead of one per busy thread. The first PDF
    // shrink (bench/start_bench --pdf, 5 rounds, medians) took 0.49 s and
    // peaked at 72 MiB with it, against 0.67 s and 94 MiB with glibc's own
    // setting and 0.59 s and 91 MiB with three heaps. Photo, archive, GIF
    // and MP4 jobs ran as fast either way (peers_bench and the loopra
    // benches, one heap against three in paired runs: 0.94 to 1.02).
    mallopt(M_ARENA_MAX, 1);
    // Freed blocks stay in the heap up to these sizes, where glibc's starting
    // thresholds hand the top of the heap back at every free of a few hundred
    // KB and fault it in again at the next allocation: libarchive's deflater
    // and inflater do exactly that at every entry of a zip. Zipping a folder
    // of 2,000 files of 6 KB (bench/start_bench --zip, 3 rounds, medians)
    // took 0.67 s with them against 1.13 s with glibc's own thresholds, with
    // the same peak and the same size held after (35.5 MiB). These are the
    // values glibc itself moves to after its first large free, which a zip's
    // small blocks never make.
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

void HeapPolicy::giveBack()
{
    // After the first PDF shrink the process held 54 MiB instead of 99.
    malloc_trim(0);
}

} // namespace Platform
