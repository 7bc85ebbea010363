#pragma once

namespace Platform {

// How this process's heap is set up for the notch jobs and given back after
// them. Each setting is kept for what it was measured to do in the resident
// program (bench/start_bench --pdf, a first PDF shrink on a worker of the
// pool; the figures are beside each setting in HeapPolicy.cpp).
class HeapPolicy {
public:
    // Called once, first thing in main, before any thread starts. Leaves the
    // heap as it is when the user tuned glibc's allocator (GLIBC_TUNABLES).
    static void setUp();

    // Gives the memory a finished job freed back to the system. Safe from
    // any thread.
    static void giveBack();

    // For work that takes and frees buffers of a few hundred KB over and
    // over (libarchive's deflater and inflater, at every entry): with glibc's
    // starting thresholds that memory goes back to the system at each free
    // and is mapped again for the next entry, and every return flushes the
    // TLB of each core the threads run on, which for a folder of small files
    // costs more than the compression. Sets the thresholds once to what glibc
    // itself moves them to after its first large free.
    static void keepFreedBlocks();
};

} // namespace Platform
