#include "Platform/App/HeapPolicy.h"
#include "TestSupport/FreshProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Platform::HeapPolicy;
using TestSupport::endFreshProcess;

constexpr size_t kMiB = size_t(1) << 20;

// The mapping of this process that holds `address`, as /proc/self/smaps tells it.
// A buffer's first bytes may lie in the heap's older part: a buffer is
// looked up by its middle.
struct Mapping {
    bool found = false;
    bool heap = false;        // the program's heap, grown with brk
    bool largePages = false;  // marked for large pages (madvise)
    QByteArray said;          // its lines, for a failure's message
};

Mapping mappingOf(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    Mapping mapping;
    if (!smaps.open(QIODevice::ReadOnly))
        return mapping;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = dash > 0 ? line.left(dash).toULongLong(&startOk, 16) : 0;
        const quintptr end = dash > 0 && space > dash ? line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16) : 0;
        if (startOk && endOk) {
            if (inside)
                break;
            inside = at >= start && at < end;
            if (inside) {
                mapping.found = true;
                mapping.said = line;
                mapping.heap = line.trimmed().endsWith("[heap]");
            }
        } else if (inside && line.startsWith("VmFlags:")) {
            mapping.largePages = line.contains(" hg");
            mapping.said += " / " + line;
        }
    }
    return mapping;
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

// The heaps glibc keeps, as malloc_info counts them.
int heapCount()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    const QByteArray info(text, int(size));
    std::free(text);
    return int(info.count("<heap nr="));
}

// Allocated on eight threads at once, each holding its block until all have one.
int heapsAfterEightThreads()
{
    std::barrier holding(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&holding] {
            void* volatile block = std::malloc(64 * 1024);
            std::memset(block, 1, 64 * 1024);
            holding.arrive_and_wait();
            std::free(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return heapCount();
}

bool policyCanRun(QString* why)
{
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    QFile commit(QStringLiteral("/proc/sys/vm/overcommit_memory"));
    if (tunables && std::strstr(tunables, "glibc.malloc."))
        *why = QStringLiteral("GLIBC_TUNABLES sets the allocator");
    else if (commit.open(QIODevice::ReadOnly) && commit.readAll().trimmed() == "2")
        *why = QStringLiteral("this system commits memory strictly");
    else if (rlimit limit{}; getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        *why = QStringLiteral("this process's address space is limited");
    else if (!QFileInfo::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage")))
        *why = QStringLiteral("this kernel has no large pages for programs");
    return why->isEmpty();
}

// In a fresh process: a 48 MB buffer is mapped on its own before the
// policy; after it, buffers of that size come from the heap on large
// pages, eight threads share three heaps, and the memory a job freed goes back
// to the system while the next buffer still lands on large pages.
[[noreturn]] void heapKeepsLargeBuffersOnLargePages()
{
    {
        char* volatile before = static_cast<char*>(std::malloc(48 * kMiB));
        const Mapping mapping = mappingOf(before + 24 * kMiB);
        std::free(before);
        if (!mapping.found || mapping.heap)
            endFreshProcess(QStringLiteral("Without the policy a 48 MB buffer was not mapped on its own"));
    }

    HeapPolicy::useLargePages();
    if (!HeapPolicy::largePages())
        endFreshProcess(QStringLiteral("The policy did not turn on"));

    char* volatile buffer = static_cast<char*>(std::malloc(48 * kMiB));
    Mapping mapping = mappingOf(buffer + 24 * kMiB);
    if (!mapping.heap || !mapping.largePages)
        endFreshProcess(QStringLiteral("A 48 MB buffer was not in the heap on large pages: ")
                        + QString::fromLatin1(mapping.said));
    std::free(buffer);

    // Without the policy each of the eight would get a heap of its own.
    if (const int heaps = heapsAfterEightThreads(); heaps != 3)
        endFreshProcess(QStringLiteral("Eight threads used %1 heaps, not 3").arg(heaps));

    // An archive's thresholds do not undo the policy.
    HeapPolicy::keepFreedBlocks();
    buffer = static_cast<char*>(std::malloc(32 * kMiB));
    mapping = mappingOf(buffer + 16 * kMiB);
    std::free(buffer);
    if (!mapping.heap || !mapping.largePages)
        endFreshProcess(QStringLiteral("After an archive's thresholds a 32 MB buffer left the heap"));

    // A job's 200 MB, written and freed, stays with the process until it is given back.
    buffer = static_cast<char*>(std::malloc(200 * kMiB));
    std::memset(buffer, 7, 200 * kMiB);
    std::free(buffer);
    const qint64 kept = residentBytes();
    HeapPolicy::giveBack();
    const qint64 afterGiving = residentBytes();
    if (kept - afterGiving < qint64(150 * kMiB))
        endFreshProcess(QStringLiteral("Giving back freed %1 MB of the job's 200").arg((kept - afterGiving) / qint64(kMiB)));

    buffer = static_cast<char*>(std::malloc(48 * kMiB));
    mapping = mappingOf(buffer + 24 * kMiB);
    std::free(buffer);
    if (!mapping.heap || !mapping.largePages)
        endFreshProcess(QStringLiteral("After giving back, a 48 MB buffer was not in the heap on large pages"));
    endFreshProcess({});
}

// 40 blocks of 256 KB written, and all but the last freed again: a 10 MB
// hole below a block still held, which glibc keeps resident.
char* leaveHole()
{
    std::vector<char*> blocks;
    for (int i = 0; i < 40; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(256 * 1024)));
        std::memset(blocks.back(), 3, 256 * 1024);
    }
    for (int i = 0; i + 1 < 40; ++i)
        std::free(blocks[size_t(i)]);
    return blocks.back();
}

// In a fresh process with the policy on: holes left on the main thread's
// heap and on another thread's go back to the system, while the main heap
// keeps its reserve on large pages.
[[noreturn]] void holesGoBackAndTheReserveStays()
{
    HeapPolicy::useLargePages();
    if (!HeapPolicy::largePages())
        endFreshProcess(QStringLiteral("The policy did not turn on"));
    char* mainHeld = leaveHole();
    char* threadHeld = nullptr;
    std::thread([&threadHeld] { threadHeld = leaveHole(); }).join();
    const qint64 kept = residentBytes();
    HeapPolicy::giveBackHoles();
    const qint64 afterGiving = residentBytes();
    if (kept - afterGiving < qint64(16 * kMiB))
        endFreshProcess(QStringLiteral("Giving back the holes freed %1 MB of 20").arg((kept - afterGiving) / qint64(kMiB)));
    std::free(mainHeld);
    std::free(threadHeld);

    char* volatile buffer = static_cast<char*>(std::malloc(48 * kMiB));
    const Mapping mapping = mappingOf(buffer + 24 * kMiB);
    std::free(buffer);
    if (!mapping.heap || !mapping.largePages)
        endFreshProcess(QStringLiteral("After giving back the holes, a 48 MB buffer was not in the heap on large pages: ")
                        + QString::fromLatin1(mapping.said));
    endFreshProcess({});
}

// In a fresh process: a user's own allocator settings win over the policy.
[[noreturn]] void usersTunablesAreLeftAlone()
{
    setenv("GLIBC_TUNABLES", "glibc.malloc.arena_max=8", 1);
    HeapPolicy::useLargePages();
    if (HeapPolicy::largePages())
        endFreshProcess(QStringLiteral("The policy turned on over the user's GLIBC_TUNABLES"));
    char* volatile buffer = static_cast<char*>(std::malloc(48 * kMiB));
    const Mapping mapping = mappingOf(buffer + 24 * kMiB);
    std::free(buffer);
    if (!mapping.found || mapping.heap)
        endFreshProcess(QStringLiteral("The heap changed although the policy stayed off"));
    endFreshProcess({});
}

// In a fresh process limited in address space: the heap is left as it is.
[[noreturn]] void limitedAddressSpaceIsLeftAlone()
{
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(64) << 30;
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        endFreshProcess(QStringLiteral("The address space could not be limited"));
    HeapPolicy::useLargePages();
    if (HeapPolicy::largePages())
        endFreshProcess(QStringLiteral("The policy turned on in a process limited in address space"));
    endFreshProcess({});
}

TEST(HeapPolicy, LargeBuffersComeFromSharedHeapsOnLargePagesAndGoBackAfterAJob)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QString why;
    if (!policyCanRun(&why))
        GTEST_SKIP() << why.toStdString();
    EXPECT_EXIT(heapKeepsLargeBuffersOnLargePages(), ::testing::ExitedWithCode(0), "");
}

TEST(HeapPolicy, HolesGoBackWhileTheReserveStays)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QString why;
    if (!policyCanRun(&why))
        GTEST_SKIP() << why.toStdString();
    EXPECT_EXIT(holesGoBackAndTheReserveStays(), ::testing::ExitedWithCode(0), "");
}

TEST(HeapPolicy, TheUsersAllocatorSettingsAndLimitsAreLeftAlone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(usersTunablesAreLeftAlone(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(limitedAddressSpaceIsLeftAlone(), ::testing::ExitedWithCode(0), "");
}

} // namespace
