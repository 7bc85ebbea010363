#pragma once

namespace Platform {

// How this process's heap is set up for the notch jobs and given back after
// them. Each setting is kept for what it was measured to do in the resident
// program (bench/start_bench --pdf and --zip, a first PDF shrink or zip on a
// worker of the pool; the figures are beside each setting in HeapPolicy.cpp).
// The allocator's settings are the process's: only main sets them.
class HeapPolicy {
public:
    // Called once, first thing in main, before any thread starts. Leaves the
    // heap as it is when the user tuned glibc's allocator (GLIBC_TUNABLES).
    static void setUp();

    // Gives the memory a finished job freed back to the system. Safe from
    // any thread.
    static void giveBack();
};

} // namespace Platform
