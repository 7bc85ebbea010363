// The look at a drop's source never holds the event loop and is never
// waited for, whatever the source holds open; an idle source is never
// taken for one at work, whatever it holds and however many of its threads
// wake for timers; one that extracts is at work however it slices its
// computing; and looks stuck on a share whose server stopped answering
// stay bounded, however many receipts there are, and leave the others to
// go on. The sources are the test's own, started before the watch: told,
// each opens a file once its place is marked and reads into it, then
// idles on 50 ms timers (1 ms of work each time), or computes.
#include "Platform/App/Sanitizers.h"
#include "Platform/Archive/ArchiveFile.h"
#include "Platform/Files/FolderWorkersWatch.h"
#include "Platform/Files/ProcessReads.h"
#include "Platform/Files/ThreadRuns.h"
#include "TestSupport/DrawnTarXz.h"
#include "TestSupport/LoopHold.h"
#include "TestSupport/StalledShare.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Waits on the event loop for a state of ours or another program's, as long as a busy machine needs.
bool waitFor(const std::function<bool()>& state)
{
    QElapsedTimer waited;
    waited.start();
    while (!state() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return state();
}

// What the source's threads of its own run: raw clones in a fork of a
// threaded program, so they only make system calls, through syscall(),
// never the rest of the C library, whose locks and per-thread data are
// another thread's there.
namespace inSource {

constexpr int mostThreads = 9;
constexpr size_t stackBytes = size_t(256) << 10;
alignas(64) char stacks[mostThreads][stackBytes];

quint64 ownNanoseconds()
{
    timespec now{};
    ::syscall(SYS_clock_gettime, CLOCK_THREAD_CPUTIME_ID, &now);
    return quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
}
void computeFor(quint64 nanoseconds)
{
    const quint64 from = ownNanoseconds();
    while (ownNanoseconds() - from < nanoseconds) {
    }
}
void sleepFor(long nanoseconds)
{
    const timespec span{0, nanoseconds};
    ::syscall(SYS_nanosleep, &span, nullptr);
}
void take(int fd)
{
    char byte = 0;
    while (::syscall(SYS_read, fd, &byte, 1) != 1) {
    }
}
void give(int fd)
{
    const char byte = 't';
    ::syscall(SYS_write, fd, &byte, 1);
}

// Idles on a 50 ms timer, 1 ms of work each time.
int onTimer(void*)
{
    for (;;) {
        sleepFor(50 * 1000 * 1000);
        computeFor(1000 * 1000);
    }
}
// One of a ring taking turns: computes a slice once the turn comes, then hands it on.
struct Turn {
    int from = -1;
    int to = -1;
    quint64 slice = 0;
};
Turn turns[mostThreads];
int takesTurns(void* turn)
{
    const Turn& mine = *static_cast<const Turn*>(turn);
    for (;;) {
        take(mine.from);
        computeFor(mine.slice);
        give(mine.to);
    }
}
// Computes a chunk and hands it to its writer, which takes a millisecond to
// write it out, and waits for it to.
struct Chunks {
    int toWriter = -1;
    int fromWriter = -1;
    int writerIn = -1;
    int writerOut = -1;
    quint64 chunk = 0;
} chunks;
int computesChunks(void*)
{
    for (;;) {
        computeFor(chunks.chunk);
        give(chunks.toWriter);
        take(chunks.fromWriter);
    }
}
int writes(void*)
{
    for (;;) {
        take(chunks.writerIn);
        sleepFor(1000 * 1000);
        give(chunks.writerOut);
    }
}

bool startThread(int at, int (*run)(void*), void* argument)
{
    return ::clone(run, stacks[at] + stackBytes, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_SIGHAND | CLONE_THREAD | CLONE_SYSVSEM,
                   argument) > 0;
}

} // namespace inSource

// The source: a process of the test's own, forked, which calls only what is
// safe in a fork of a threaded program. Told a byte on its pipe, it opens the
// file, reads 4 KiB of it, says so, and then works as its kind says until it
// ends: idles on 50 ms timers, on one thread or several, or computes in
// slices shorter than a stretch (8 threads taking turns of 5 ms, or chunks
// of 10 or 15 ms, each handed to a writer of its own, waiting for it to
// write it out), a processor's worth. Told again, it opens the file anew
// under another descriptor, as a program that opens its archive again
// does, and says so.
class OwnSource {
public:
    enum class Work { idle, turns, chunks };
    struct Kind {
        Work work = Work::idle;
        int threads = 1;   // on timers, or taking turns
        int sliceMs = 0;   // each turn, or chunk
    };

    // Idle on a timer of its own.
    bool start(const QByteArray& path) { return start(path, Kind{}); }
    bool start(const QByteArray& path, Kind kind)
    {
        int go[2];
        int said[2];
        if (kind.threads < 1 || kind.threads > inSource::mostThreads || ::pipe2(go, O_CLOEXEC) != 0 ||
            ::pipe2(said, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0)
            run(path, kind, go[0], said[1]);  // never returns
        ::close(go[0]);
        ::close(said[1]);
        m_go = go[1];
        m_said = said[0];
        return true;
    }
    // Opens and reads; true once it says it has.
    bool openAndRead() { return tell('g', 'r'); }
    // Opens the file again, under a new descriptor; true once it says it has.
    bool openAgain() { return tell('d', 'd'); }
    qint64 pid() const { return m_pid; }
    // Its threads as they stand.
    Platform::ThreadRuns runs() const
    {
        const int process = ::open(("/proc/" + QByteArray::number(m_pid)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        Platform::ThreadRuns found;
        if (process >= 0) {
            found = Platform::ThreadRuns::of(process).value_or(Platform::ThreadRuns{});
            ::close(process);
        }
        return found;
    }
    // Its run time so far, every thread's.
    quint64 ran() const
    {
        quint64 sum = 0;
        for (const Platform::ThreadRuns::Thread& each : runs().threads)
            sum += each.runNanoseconds;
        return sum;
    }
    // The most times one of its threads gave the processor up.
    quint64 mostYields() const
    {
        quint64 most = 0;
        for (const Platform::ThreadRuns::Thread& each : runs().threads)
            most = std::max(most, each.yields);
        return most;
    }
    ~OwnSource()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_go >= 0)
            ::close(m_go);
        if (m_said >= 0)
            ::close(m_said);
    }

private:
    bool tell(char what, char answer)
    {
        char byte = what;
        if (::write(m_go, &byte, 1) != 1)
            return false;
        // As long as a busy machine needs.
        pollfd said{m_said, POLLIN, 0};
        return ::poll(&said, 1, 120000) == 1 && ::read(m_said, &byte, 1) == 1 && byte == answer;
    }

    [[noreturn]] static void run(const QByteArray& path, Kind kind, int go, int said)
    {
        char byte = 0;
        if (::read(go, &byte, 1) != 1 || byte != 'g')
            ::_exit(1);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        char block[4096];
        if (fd < 0 || ::read(fd, block, sizeof block) <= 0)
            ::_exit(1);
        const quint64 slice = quint64(kind.sliceMs) * 1000 * 1000;
        bool started = true;
        switch (kind.work) {
        case Work::idle:
            // This thread is on a timer of its own too.
            for (int at = 1; at < kind.threads; ++at)
                started = started && inSource::startThread(at, inSource::onTimer, nullptr);
            break;
        case Work::turns: {
            int ring[inSource::mostThreads][2];
            for (int at = 0; at < kind.threads; ++at)
                started = started && ::pipe2(ring[at], O_CLOEXEC) == 0;
            for (int at = 0; started && at < kind.threads; ++at) {
                inSource::turns[at] = {ring[at][0], ring[(at + 1) % kind.threads][1], slice};
                started = inSource::startThread(at, inSource::takesTurns, &inSource::turns[at]);
            }
            const char turn = 't';
            started = started && ::write(ring[0][1], &turn, 1) == 1;
            break;
        }
        case Work::chunks: {
            int toWriter[2];
            int fromWriter[2];
            started = ::pipe2(toWriter, O_CLOEXEC) == 0 && ::pipe2(fromWriter, O_CLOEXEC) == 0;
            inSource::chunks = {toWriter[1], fromWriter[0], toWriter[0], fromWriter[1], slice};
            started = started && inSource::startThread(0, inSource::computesChunks, nullptr) &&
                      inSource::startThread(1, inSource::writes, nullptr);
            break;
        }
        }
        if (!started || ::write(said, "r", 1) != 1)
            ::_exit(1);
        int opened = 0;
        for (;;) {
            // Idle: a 50 ms timer, then 1 ms of work; else only what it is told.
            pollfd told{go, POLLIN, 0};
            const int ready = ::poll(&told, 1, kind.work == Work::idle ? 50 : -1);
            if (ready == 0) {
                inSource::computeFor(1000 * 1000);
                continue;
            }
            if (ready < 0)
                continue;
            if (::read(go, &byte, 1) != 1)
                ::_exit(0);
            if (byte != 'd' || ::fcntl(fd, F_DUPFD_CLOEXEC, 10 + opened++) < 0 || ::write(said, "d", 1) != 1)
                ::_exit(1);
        }
    }

    qint64 m_pid = 0;
    int m_go = -1;
    int m_said = -1;
};

bool makeFile(const QString& path, const QByteArray& bytes, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
           (size <= bytes.size() || file.resize(size));
}

quint64 ownReads() { return Platform::ProcessReads::of(AT_FDCWD, "/proc/self").value_or(0); }

// How many entries a folder of this process's /proc holds ("task", "fd").
int ownEntries(const char* folder)
{
    const QDir listed(QStringLiteral("/proc/self/") + QLatin1String(folder));
    return int(listed.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// What this process holds resident, in kibibytes; -1 when it cannot be read.
qint64 residentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// What one watch told.
struct Heard {
    int folderLooks = 0;
    int sourceLooks = 0;
    int counted = 0;  // looks at the source that found headway
    bool headway = false;
    bool marked = false;
};

std::unique_ptr<Platform::FolderWorkersWatch> watchOf(const QString& folder, qint64 source, const std::shared_ptr<Heard>& heard)
{
    return std::make_unique<Platform::FolderWorkersWatch>(
        folder,
        Platform::FolderWorkersWatch::Told{[heard](const Platform::FolderWorkersWatch::Looked&) { ++heard->folderLooks; },
                                           [heard](bool headway) {
                                               ++heard->sourceLooks;
                                               heard->counted += headway ? 1 : 0;
                                               heard->headway = headway;
                                           },
                                           [heard] { heard->marked = true; }},
        source);
}

// A .tar.bz2 of one small member.
bool drawArchive(const QString& path)
{
    return TestSupport::writeTar(path, {{QStringLiteral("last.txt"), "the last member\n"}}, TestSupport::TarPacking::bzip2);
}

} // namespace

// The source reads into a file it opened once its place was marked, then
// idles on a 50 ms timer: the file is a real .tar.bz2 (headway, once),
// zeros, or crafted sparse files of 100 GiB that decode to nothing for ever
// (told apart from their first bytes, no more).
TEST(FolderWorkersWatch, TheLookAtTheSourceNeverHoldsTheLoopNorTakesAnIdleSourceForOneAtWork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    const QString folder = parent.filePath(QStringLiteral("receipt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const qint64 hundredGiB = qint64(100) << 30;
    const QByteArray emptyXz("\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x00\x00\x00\x00"
                             "\x1c\xdf\x44\x21\x1f\xb6\xf3\x7d\x01\x00\x00\x00\x00\x04\x59\x5a", 32);
    const QByteArray zstdFrame("\x28\xb5\x2f\xfd\x00\x00", 6);

    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 size = 0;       // grown with a hole to this, when larger
        bool archive = false;  // its reading into it is headway
    };
    std::vector<Case> cases = {
        {"a .tar.bz2", {}, 0, true},
        {"4 KB of zeros", QByteArray(4096, '\0')},
        {"a sparse file of zeros", QByteArray(4096, '\0'), hundredGiB},
        {"an empty xz stream and zeros, sparse", emptyXz, hundredGiB},
        {"a zstd frame of empty blocks, sparse", zstdFrame, hundredGiB},
    };
    {
        const QString tar = parent.filePath(QStringLiteral("drawn.tar.bz2"));
        ASSERT_TRUE(TestSupport::writeTar(tar, {{QStringLiteral("image.img"), {}, 0, qint64(64) << 20},
                                                {QStringLiteral("last.txt"), "the last member\n"}},
                                          TestSupport::TarPacking::bzip2));
        QFile drawn(tar);
        ASSERT_TRUE(drawn.open(QIODevice::ReadOnly));
        cases[0].bytes = drawn.readAll();
        ASSERT_FALSE(cases[0].bytes.isEmpty());
    }
    int at = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString path = parent.filePath(QStringLiteral("held%1").arg(at++));
        ASSERT_TRUE(makeFile(path, each.bytes, each.size));
        OwnSource source;
        ASSERT_TRUE(source.start(QFile::encodeName(path)));

        const auto heard = std::make_shared<Heard>();
        auto watch = watchOf(folder, source.pid(), heard);
        TestSupport::LoopHold hold;
        hold.start();
        ASSERT_TRUE(waitFor([&] { return heard->marked; })) << "its place was never marked";
        ASSERT_TRUE(source.openAndRead()) << "the source never read its file";

        const quint64 readBefore = ownReads();
        ASSERT_TRUE(watch->look());
        ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == 1 && !watch->isLooking(); })) << "the look never ended";
        EXPECT_EQ(heard->headway, each.archive) << "its reading into the file";
        EXPECT_LE(ownReads() - readBefore, quint64(Platform::ArchiveFile::mostBytes) + (quint64(64) << 20))
            << "the file was read beyond what telling an archive reads";
        // Idle long enough to have spent more than a stretch of work in all.
        const quint64 ran = source.ran();
        ASSERT_TRUE(waitFor([&] { return source.ran() > ran + 2 * Platform::ThreadRuns::stretchNanoseconds; }))
            << "the source never idled on";
        ASSERT_TRUE(watch->look());
        ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == 2 && !watch->isLooking(); })) << "the look never ended";
        EXPECT_FALSE(heard->headway) << "its idling on a timer counted as work";
        hold.stop();
        // Its own processor time between two turns: a bound any machine meets, however busy.
        EXPECT_LT(hold.longestWork(), 100 * 1000 * 1000) << "the loop was held";
    }
}

// Looks stuck on a share whose server stopped answering stay bounded,
// whatever the number of receipts given up one after another there: the
// first receipt's look at the source waits on the share for as long as its
// server is stopped, while the looks at the folder go on, the loop turns,
// and the watch goes without waiting; every later one leaves the file on
// that share for a later look and ends at once. The process's threads and
// descriptors stay within a bound fixed whatever the count, and so does its
// memory; and a receipt from a source whose files lie on a healthy disk
// still sees its headway. The source holds its file on the share: once a
// receipt has marked where it stands, it opens it, the first time reading
// 4 KiB before the server stops, then anew under another descriptor.
TEST(FolderWorkersWatch, LooksStuckOnAStoppedShareStayBoundedAndLeaveTheOthersToGoOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a share of our own needs the right to mount";
    struct Case {
        const char* name;
        int receipts;
    };
    const Case cases[] = {{"one receipt", 1}, {"100 receipts given up one after another", 100}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir parent(dir.path());
        const QString folder = parent.filePath(QStringLiteral("receipt"));
        const QString share = parent.filePath(QStringLiteral("share"));
        const QString archive = parent.filePath(QStringLiteral("healthy.tar.bz2"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(share));
        ASSERT_TRUE(drawArchive(archive));
        // The share goes first: the source's last close of its file asks the share.
        OwnSource source;
        TestSupport::StalledShare served;
        ASSERT_TRUE(served.mount(share)) << "the share could not be mounted";
        ASSERT_TRUE(source.start(QFile::encodeName(served.file())));

        const int threadsBefore = ownEntries("task");
        const int descriptorsBefore = ownEntries("fd");
        int mostThreads = threadsBefore;
        int mostDescriptors = descriptorsBefore;
        qint64 residentAtTenth = -1;
        TestSupport::LoopHold hold;
        hold.start();
        for (int receipt = 0; receipt < each.receipts; ++receipt) {
            SCOPED_TRACE(receipt);
            const auto heard = std::make_shared<Heard>();
            auto watch = watchOf(folder, source.pid(), heard);
            ASSERT_TRUE(waitFor([&] { return heard->marked; })) << "its place was never marked";
            if (receipt == 0) {
                ASSERT_TRUE(source.openAndRead()) << "the source never read its file";
                ASSERT_TRUE(served.stop()) << "the share's server was never stopped";
                ASSERT_FALSE(served.asked()) << "something asked the share before the look";
            } else {
                ASSERT_TRUE(source.openAgain()) << "the source never opened its file again";
            }
            ASSERT_TRUE(watch->look());
            ASSERT_TRUE(waitFor([&] { return heard->folderLooks >= 1; })) << "the look at the folder never ended";
            if (receipt == 0) {
                // The look at the source waits on the share; the looks at the
                // folder go on, round after round, and the loop turns.
                ASSERT_TRUE(waitFor([&] { return served.asked(); })) << "the look at the source never asked the share";
                for (int round = 0; round < 3; ++round) {
                    const int looks = heard->folderLooks;
                    EXPECT_TRUE(watch->look()) << "a look at the folder was under way still";
                    ASSERT_TRUE(waitFor([&] { return heard->folderLooks > looks; })) << "the looks at the folder stopped";
                }
                EXPECT_EQ(heard->sourceLooks, 0) << "the look at the source ended while the share's server was stopped";
                EXPECT_GE(watch->looksEnded(), 3u) << "rounds wait on the look held at the share";
                EXPECT_TRUE(watch->isLooking());
            } else {
                // Its file lies on the share a look still waits on: left for a later look.
                ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == 1 && !watch->isLooking(); }))
                    << "the look at the source waited behind the one held at the share";
                EXPECT_FALSE(heard->headway) << "a file never told apart counted";
            }
            // It goes without waiting for the look held at the share.
            watch.reset();
            mostThreads = std::max(mostThreads, ownEntries("task"));
            mostDescriptors = std::max(mostDescriptors, ownEntries("fd"));
            if (receipt == 9)
                residentAtTenth = residentKib();
        }
        std::printf("%d receipt(s) given up: %d threads and %d descriptors at most, %d and %d before\n", each.receipts,
                    mostThreads, mostDescriptors, threadsBefore, descriptorsBefore);
        // The look held at the share, and the lanes' threads that took the looks.
        EXPECT_LE(mostThreads - threadsBefore, 8) << "threads grew with the receipts";
        EXPECT_LE(mostDescriptors - descriptorsBefore, 16) << "descriptors grew with the receipts";
        if (residentAtTenth > 0) {
            // Under the sanitizers freed memory is kept aside for a while (to
            // catch its later use), so there the figure is shown and not judged.
            const qint64 grown = residentKib() - residentAtTenth;
            std::printf("memory grew by %lld KiB from the 10th receipt to the %dth\n", static_cast<long long>(grown), each.receipts);
            EXPECT_TRUE(Platform::Sanitizers::present || grown < 2048) << "memory grew by " << grown << " KiB";
        }

        // A receipt whose source's files lie on a healthy disk.
        OwnSource healthy;
        ASSERT_TRUE(healthy.start(QFile::encodeName(archive)));
        const auto heard = std::make_shared<Heard>();
        auto watch = watchOf(folder, healthy.pid(), heard);
        ASSERT_TRUE(waitFor([&] { return heard->marked; })) << "its place was never marked";
        ASSERT_TRUE(healthy.openAndRead()) << "the source never read its archive";
        ASSERT_TRUE(watch->look());
        ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == 1 && !watch->isLooking(); }))
            << "the look at a source on a healthy disk waited behind the one held at the share";
        EXPECT_TRUE(heard->headway) << "its reading into its archive";
        watch.reset();
        hold.stop();
        // Its own processor time between two turns: a bound any machine meets, however busy.
        EXPECT_LT(hold.longestWork(), 100 * 1000 * 1000) << "the loop was held";
        EXPECT_TRUE(served.goOn());
    }
}

// A source that extracts (it read into its archive, which is headway once)
// and then computes is at work at every look however it slices its
// computing, each slice shorter than a stretch: 8 threads taking turns of
// 5 ms, or chunks of 10 or 15 ms, each handed to its writer; one that idles
// on 50 ms timers with 1 ms of work each, with its archive open, never is,
// on one thread or on several. Each look comes once the source has worked
// for longer than the share is judged over since the look before: it has
// run that long, or a thread of its slept on its timer that many times.
TEST(FolderWorkersWatch, ASourceThatExtractsIsAtWorkHoweverItSlicesItsComputingNeverIdlingOnTimers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    const QString folder = parent.filePath(QStringLiteral("receipt"));
    const QString archive = parent.filePath(QStringLiteral("drawn.tar.bz2"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(drawArchive(archive));
    using Work = OwnSource::Work;
    struct Case {
        const char* name;
        OwnSource::Kind kind;
        bool computes;
    };
    const Case cases[] = {
        {"computing in turns of 5 ms on 8 threads", {Work::turns, 8, 5}, true},
        {"computing in chunks of 10 ms", {Work::chunks, 1, 10}, true},
        {"computing in chunks of 15 ms", {Work::chunks, 1, 15}, true},
        {"idle on a 50 ms timer, 1 ms of work each", {Work::idle, 1, 0}, false},
        {"idle on 50 ms timers on 4 threads, 1 ms of work each", {Work::idle, 4, 0}, false},
    };
    constexpr int looks = 5;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        OwnSource source;
        ASSERT_TRUE(source.start(QFile::encodeName(archive), each.kind));
        const auto heard = std::make_shared<Heard>();
        auto watch = watchOf(folder, source.pid(), heard);
        TestSupport::LoopHold hold;
        hold.start();
        ASSERT_TRUE(waitFor([&] { return heard->marked; })) << "its place was never marked";
        ASSERT_TRUE(source.openAndRead()) << "the source never read its archive";
        ASSERT_TRUE(watch->look());
        ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == 1 && !watch->isLooking(); })) << "the look never ended";
        ASSERT_TRUE(heard->headway) << "its reading into its archive";
        heard->counted = 0;
        for (int look = 1; look <= looks; ++look) {
            SCOPED_TRACE(look);
            const quint64 ran = source.ran();
            const quint64 yields = source.mostYields();
            const quint64 timerWakes = Platform::ThreadRuns::windowNanoseconds / (50 * 1000 * 1000) + 1;
            ASSERT_TRUE(waitFor([&] {
                return each.computes ? source.ran() >= ran + Platform::ThreadRuns::windowNanoseconds
                                     : source.mostYields() >= yields + timerWakes;
            })) << "the source never worked on";
            ASSERT_TRUE(watch->look());
            ASSERT_TRUE(waitFor([&] { return heard->sourceLooks == look + 1 && !watch->isLooking(); })) << "the look never ended";
            EXPECT_EQ(heard->headway, each.computes);
        }
        std::printf("%s: %d of %d looks counted\n", each.name, heard->counted, looks);
        hold.stop();
        // Its own processor time between two turns: a bound any machine meets, however busy.
        EXPECT_LT(hold.longestWork(), 100 * 1000 * 1000) << "the loop was held";
    }
}
