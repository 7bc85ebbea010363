#pragma once

namespace Platform {

// How this process's heap is laid out for work on large pictures.
//
// glibc gives every busy thread a heap of its own and maps each large buffer
// separately, so a job that decodes and encodes a photo on a few threads
// touches fresh memory four kilobytes at a time: a 12-megapixel conversion
// takes some 20,000 page faults, a third of its time. With the policy on,
// the threads share three heaps and the main one is reserved ahead and kept on
// large (2 MB) pages, so the same job takes about 3,000.
class HeapPolicy {
public:
    // Turns the policy on. Called once, first thing in main, before any
    // thread starts. Leaves the heap as it is when the user tuned glibc's
    // allocator (GLIBC_TUNABLES), the system commits memory strictly (a
    // reserve would count in full there) or the process's address space is
    // limited.
    static void useLargePages();

    // Whether useLargePages() turned the policy on in this process.
    static bool largePages();

    // Gives the memory a finished job freed back to the system. With the
    // policy on, the heap's reserve of large pages is made again for the
    // next job. Safe from any thread.
    static void giveBack();

    // Gives back the pages of blocks freed inside the heaps, keeping the main
    // heap's reserve. For the end of a burst of setup that freed more than
    // its own thread will take again: glibc keeps such holes resident, and
    // work on threads with another heap never reuses them. Safe from any
    // thread; costs a walk over the heaps' free lists.
    static void giveBackHoles();

    // For work that takes and frees buffers of a few hundred KB over and
    // over (libarchive's deflater and inflater, at every entry): with glibc's
    // starting thresholds that memory goes back to the system at each free
    // and is mapped again for the next entry, and every return flushes the
    // TLB of each core the threads run on, which for a folder of small files
    // costs more than the compression. Sets the thresholds once to what glibc
    // itself moves them to after its first large free. Nothing to do with the
    // policy on, whose heap already keeps its memory.
    static void keepFreedBlocks();
};

} // namespace Platform
