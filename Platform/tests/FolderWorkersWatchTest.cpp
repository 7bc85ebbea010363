// The look at a drop's source never holds the event loop and is never
// waited for, whatever the source holds open; and an idle source is never
// taken for one at work, whatever it holds. Each case: a source of the
// test's own, started before the watch, opens a file once its place is
// marked and reads into it, then only idles on a 50 ms timer (1 ms of work
// each time). The file is a real .tar.bz2 (headway, once), zeros, crafted
// sparse files of 100 GiB that decode to nothing for ever (told apart from
// their first bytes, no more), or a file on a share whose server then
// stops answering (the look at the source waits on it for as long as the
// server is stopped, while the looks at the folder go on, the loop turns,
// and the watch goes without waiting).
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

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <poll.h>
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

quint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
}

// The source: a process of the test's own, forked, which calls only what is
// safe in a fork of a threaded program. Told a byte on its pipe, it opens the
// file, reads 4 KiB of it, says so, and idles on its timer until it ends.
class IdleSource {
public:
    bool start(const QByteArray& path)
    {
        int go[2];
        int said[2];
        if (::pipe2(go, O_CLOEXEC) != 0 || ::pipe2(said, O_CLOEXEC) != 0)
            return false;
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            char byte = 0;
            if (::read(go[0], &byte, 1) != 1)
                ::_exit(1);
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            char block[4096];
            if (fd < 0 || ::read(fd, block, sizeof block) <= 0)
                ::_exit(1);
            if (::write(said[1], "r", 1) != 1)
                ::_exit(1);
            for (;;) {
                const timespec tick{0, 50 * 1000 * 1000};
                ::nanosleep(&tick, nullptr);
                const quint64 from = threadNanoseconds();
                while (threadNanoseconds() - from < 1000 * 1000) {
                }
            }
        }
        ::close(go[0]);
        ::close(said[1]);
        m_go = go[1];
        m_said = said[0];
        return true;
    }
    // Opens and reads; true once it says it has.
    bool openAndRead()
    {
        char byte = 'g';
        if (::write(m_go, &byte, 1) != 1)
            return false;
        // As long as a busy machine needs.
        pollfd said{m_said, POLLIN, 0};
        return ::poll(&said, 1, 120000) == 1 && ::read(m_said, &byte, 1) == 1 && byte == 'r';
    }
    qint64 pid() const { return m_pid; }
    // Its run time so far, every thread's.
    quint64 ran() const
    {
        const int process = ::open(("/proc/" + QByteArray::number(m_pid)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        quint64 sum = 0;
        if (process >= 0) {
            for (const Platform::ThreadRuns::Thread& each : Platform::ThreadRuns::of(process).value_or(Platform::ThreadRuns::Threads{}))
                sum += each.runNanoseconds;
            ::close(process);
        }
        return sum;
    }
    ~IdleSource()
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

} // namespace

TEST(FolderWorkersWatch, TheLookAtTheSourceNeverHoldsTheLoopNorTakesAnIdleSourceForOneAtWork)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir parent(dir.path());
    const QString folder = parent.filePath(QStringLiteral("receipt"));
    const QString share = parent.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(share));
    const qint64 hundredGiB = qint64(100) << 30;
    const QByteArray emptyXz("\xfd\x37\x7a\x58\x5a\x00\x00\x04\xe6\xd6\xb4\x46\x00\x00\x00\x00"
                             "\x1c\xdf\x44\x21\x1f\xb6\xf3\x7d\x01\x00\x00\x00\x00\x04\x59\x5a", 32);
    const QByteArray zstdFrame("\x28\xb5\x2f\xfd\x00\x00", 6);

    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 size = 0;       // grown with a hole to this, when larger
        bool archive = false;  // its reading into it is headway
        bool stalled = false;  // on the share, whose server stops once the source has read
    };
    std::vector<Case> cases = {
        {"a .tar.bz2", {}, 0, true},
        {"4 KB of zeros", QByteArray(4096, '\0')},
        {"a sparse file of zeros", QByteArray(4096, '\0'), hundredGiB},
        {"an empty xz stream and zeros, sparse", emptyXz, hundredGiB},
        {"a zstd frame of empty blocks, sparse", zstdFrame, hundredGiB},
        {"a file on a share whose server stops", {}, 0, false, true},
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
        TestSupport::StalledShare served;
        QString path;
        if (each.stalled) {
            if (::geteuid() != 0)
                GTEST_SKIP() << "a share of our own needs the right to mount";
            ASSERT_TRUE(served.mount(share)) << "the share could not be mounted";
            path = served.file();
        } else {
            path = parent.filePath(QStringLiteral("held%1").arg(at++));
            ASSERT_TRUE(makeFile(path, each.bytes, each.size));
        }
        IdleSource source;
        ASSERT_TRUE(source.start(QFile::encodeName(path)));

        struct Heard {
            int folderLooks = 0;
            int sourceLooks = 0;
            bool headway = false;
            bool marked = false;
        };
        const auto heard = std::make_shared<Heard>();
        auto watch = std::make_unique<Platform::FolderWorkersWatch>(
            folder,
            Platform::FolderWorkersWatch::Told{[heard](const Platform::FolderWorkersWatch::Looked&) { ++heard->folderLooks; },
                                               [heard](bool headway) {
                                                   ++heard->sourceLooks;
                                                   heard->headway = headway;
                                               },
                                               [heard] { heard->marked = true; }},
            source.pid());
        TestSupport::LoopHold hold;
        hold.start();
        ASSERT_TRUE(waitFor([&] { return heard->marked; })) << "its place was never marked";
        ASSERT_TRUE(source.openAndRead()) << "the source never read its file";
        if (each.stalled) {
            ASSERT_TRUE(served.stop()) << "the share's server was never stopped";
        }

        const quint64 readBefore = ownReads();
        ASSERT_TRUE(watch->look());
        if (each.stalled) {
            // The look at the source waits on the share; the looks at the
            // folder go on, round after round, and the loop turns.
            ASSERT_TRUE(waitFor([&] { return heard->folderLooks >= 1; })) << "the look at the folder never ended";
            for (int round = 0; round < 3; ++round) {
                const int looks = heard->folderLooks;
                EXPECT_TRUE(watch->look()) << "a look at the folder was under way still";
                ASSERT_TRUE(waitFor([&] { return heard->folderLooks > looks; })) << "the looks at the folder stopped";
            }
            EXPECT_EQ(heard->sourceLooks, 0) << "the look at the source ended while the share's server was stopped";
            EXPECT_GE(watch->looksEnded(), 3u) << "rounds wait on the look held at the share";
            EXPECT_TRUE(watch->isLooking());
            // It goes without waiting for the look held at the share.
            watch.reset();
            EXPECT_TRUE(served.goOn());
        } else {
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
        }
        hold.stop();
        // Its own processor time between two turns: a bound any machine meets, however busy.
        EXPECT_LT(hold.longestWork(), 100 * 1000 * 1000) << "the loop was held";
    }
}
