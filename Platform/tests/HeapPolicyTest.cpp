// The heap settings of the program, each in a fresh process (gtest's
// "threadsafe" death tests), where glibc's allocator starts untouched.
// Under AddressSanitizer its own allocator stands in for glibc's, and these
// cases have nothing to look at.
#include "Platform/App/HeapPolicy.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Archive/Archive.h"
#include "TestSupport/FreshProcess.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>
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

constexpr qint64 kMiB = qint64(1) << 20;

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

// In a fresh process: eight threads share the one heap.
[[noreturn]] void threadsShareOneHeap()
{
    HeapPolicy::setUp();
    if (const int heaps = heapsAfterEightThreads(); heaps != 1)
        endFreshProcess(QStringLiteral("Eight threads used %1 heaps, not 1").arg(heaps));
    endFreshProcess({});
}

// In a fresh process: 40 MB of small blocks written on a worker thread and
// freed, all but the last, stay resident until they are given back.
[[noreturn]] void aJobsFreedMemoryGoesBack()
{
    HeapPolicy::setUp();
    std::thread([] {
        std::vector<char*> blocks;
        for (int i = 0; i < 640; ++i) {
            blocks.push_back(static_cast<char*>(std::malloc(64 * 1024)));
            std::memset(blocks.back(), 3, 64 * 1024);
        }
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            std::free(blocks[i]);
        // The last block stays held, so the freed ones are a hole below it.
        const qint64 kept = residentBytes();
        HeapPolicy::giveBack();
        const qint64 given = kept - residentBytes();
        std::free(blocks.back());
        if (given < 32 * kMiB)
            endFreshProcess(QStringLiteral("Giving back freed %1 MB of the job's 40").arg(given / kMiB));
    }).join();
    endFreshProcess({});
}

// In a fresh process: a user's own allocator settings win, and each thread
// keeps a heap of its own as glibc gives it.
[[noreturn]] void usersTunablesAreLeftAlone()
{
    setenv("GLIBC_TUNABLES", "glibc.malloc.check=0", 1);
    HeapPolicy::setUp();
    if (const int heaps = heapsAfterEightThreads(); heaps <= 1)
        endFreshProcess(QStringLiteral("Eight threads shared %1 heaps over the user's GLIBC_TUNABLES").arg(heaps));
    endFreshProcess({});
}

// In a fresh process started with the user's own trim threshold of 128 KB
// (GLIBC_TUNABLES): it holds through a zip on a worker thread, so 48 MB of
// small blocks freed at the top of the heap are not kept there.
[[noreturn]] void zipsLeaveTheUsersHeapAlone()
{
    HeapPolicy::setUp();
    QString failure;
    std::thread([&failure] {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        QFile file(dir.filePath(QStringLiteral("folder/words.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(100'000, 'w')) != 100'000)
            failure = QStringLiteral("no fixture");
        file.close();
        QString error;
        if (!Platform::Archive::zip({{dir.filePath(QStringLiteral("folder")), QStringLiteral("folder")}},
                                    dir.filePath(QStringLiteral("folder.zip")), &error))
            failure = QStringLiteral("The zip failed: ") + error;
    }).join();
    if (!failure.isEmpty())
        endFreshProcess(failure);
    std::vector<char*> blocks;
    for (int i = 0; i < 3072; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(16 * 1024)));
        std::memset(blocks.back(), 5, 16 * 1024);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        std::free(*it);
    // The free space at the top of the heap that glibc keeps rather than give back.
    const size_t kept = mallinfo2().keepcost;
    if (kept > size_t(8 * kMiB))
        endFreshProcess(QStringLiteral("After a zip the heap kept %1 MB of freed blocks").arg(kept / kMiB));
    endFreshProcess({});
}

class HeapPolicyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (Platform::Sanitizers::present)
            GTEST_SKIP() << "the sanitizer's allocator stands in for glibc's";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(HeapPolicyTest, ThreadsShareOneHeap)
{
    EXPECT_EXIT(threadsShareOneHeap(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HeapPolicyTest, AJobsFreedMemoryGoesBack)
{
    EXPECT_EXIT(aJobsFreedMemoryGoesBack(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HeapPolicyTest, TheUsersAllocatorSettingsAreLeftAlone)
{
    EXPECT_EXIT(usersTunablesAreLeftAlone(), ::testing::ExitedWithCode(0), "");
}

TEST_F(HeapPolicyTest, AZipLeavesTheUsersAllocatorSettingsAlone)
{
    // The fresh process starts with this environment, so glibc reads it.
    const QByteArray before = qgetenv("GLIBC_TUNABLES");
    setenv("GLIBC_TUNABLES", "glibc.malloc.trim_threshold=131072", 1);
    EXPECT_EXIT(zipsLeaveTheUsersHeapAlone(), ::testing::ExitedWithCode(0), "");
    if (before.isNull())
        unsetenv("GLIBC_TUNABLES");
    else
        setenv("GLIBC_TUNABLES", before.constData(), 1);
}

} // namespace
