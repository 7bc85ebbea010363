#include "Platform/App/HeapPolicy.h"

#include <QCoreApplication>
#include <QFile>

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Platform {
namespace {

// The main heap is kept this far ahead of what it holds: a picture's
// buffers up to this size come from memory already marked for large pages.
constexpr size_t kReserve = size_t(512) << 20;
// Buffers from this size are mapped on their own, as glibc does by default
// for anything over 128 KB.
constexpr int kMappedFrom = 256 << 20;
// The main thread's heap and two more, so two threads reading text at once
// don't queue for one lock on their many small blocks. With one more only,
// a read whose parts ran on two pool threads often found both on one heap:
// a thousand waits and a tenth of a second lost.
constexpr int kHeaps = 3;

std::atomic<bool> largePagesOn{false};
// Where the main heap began when the policy was turned on; set once, before
// any thread starts.
std::atomic<uintptr_t> heapStart{0};

bool userTunedAllocator()
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "glibc.malloc.");
}

// A process limited in address space (ulimit -v) could not grow its heap by
// the reserve, and glibc would then ask for the reserve with every growth.
bool limitedAddressSpace()
{
    rlimit limit{};
    return getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

bool strictCommit()
{
    QFile mode(QStringLiteral("/proc/sys/vm/overcommit_memory"));
    return mode.open(QIODevice::ReadOnly) && mode.readAll().trimmed() == "2";
}

// Grows the main heap by the reserve and marks all of it for large pages.
// Runs on the main thread: its blocks always come from the main heap.
void reserve()
{
    // A block larger than all the free memory the heaps hold cannot be
    // served from it: glibc grows the main heap by the block and the
    // reserve, and the block, freed, joins the reserve.
    const size_t free = mallinfo2().fordblks + (1 << 20);
    if (free < size_t(kMappedFrom)) {
        void* volatile grow = std::malloc(free);
        std::free(grow);
    }
    const auto start = heapStart.load() & ~uintptr_t(4095);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    if (start != 0 && end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

} // namespace

void HeapPolicy::useLargePages()
{
    if (largePagesOn.load() || userTunedAllocator() || strictCommit() || limitedAddressSpace())
        return;
    // glibc's manual gives 32 MB as the highest threshold; a glibc that holds
    // to it refuses this one, the reserve could not be made, and the heap is
    // left as it is.
    if (mallopt(M_MMAP_THRESHOLD, kMappedFrom) != 1)
        return;
    mallopt(M_ARENA_MAX, kHeaps);
    mallopt(M_TOP_PAD, int(kReserve));
    heapStart.store(reinterpret_cast<uintptr_t>(sbrk(0)));
    reserve();
    largePagesOn.store(true);
}

bool HeapPolicy::largePages()
{
    return largePagesOn.load();
}

void HeapPolicy::giveBack()
{
    malloc_trim(0);
    if (!largePagesOn.load())
        return;
    if (gettid() == getpid())
        reserve();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &reserve, Qt::QueuedConnection);
}

void HeapPolicy::giveBackHoles()
{
    // The free pages inside every heap go back; the main heap's top keeps
    // the reserve, whose large pages are ready for the next job.
    malloc_trim(largePagesOn.load() ? kReserve : 0);
}

void HeapPolicy::keepFreedBlocks()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (largePagesOn.load())
            return;
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
        mallopt(M_TRIM_THRESHOLD, 32 << 20);
    });
}

} // namespace Platform
