// What the kernel tells of a folder once its queue has overflowed: the
// folder is read again while its writers go on, and once they have closed
// their files, every file counts as closed and written whole.
#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/InotifyEvents.h"
#include "Platform/Time/ProcessorClock.h"
#include "TestSupport/FolderEventQueue.h"
#include "WatchedFolder.h"

#include <QElapsedTimer>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using FolderArrivalsTesting::WatchedFolder;
using FolderArrivalsTesting::writeAt;
using Platform::FolderArrivals;

// The kernel's queue overflows, and as its news of that is read, files are
// written in the folder, made, written to again, cut, read, and some left
// open, while the thread that reads is busy beyond its turn's part of a
// frame: the folder is read again with their news still in the queue, and
// it looks at each file (which the kernel tells too). Told in whatever
// order, a file its writer has closed counts as closed and written whole,
// and its folder too; one its writer still has open is open and not
// written whole until its close.
TEST(FolderArrivals, FilesWrittenAsTheFolderIsReadAgainAfterAnOverflowCountAsClosedOnceClosed)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    struct Case {
        const char* file;  // below the watched folder
        bool before;       // written whole and closed before the overflow
        int flags;         // then opened so as the folder is read again (0: left alone)
        QByteArray bytes;  // written through that open
        bool keptOpen;     // still open when the folder is read, closed after
    };
    const Case cases[] = {
        {"made.txt", false, O_WRONLY | O_CREAT | O_EXCL, "made", false},
        {"again.txt", true, O_WRONLY | O_APPEND, " and more", false},
        {"later.txt", true, O_WRONLY | O_APPEND, " and more", true},
        {"open.txt", false, O_WRONLY | O_CREAT | O_EXCL, "half", true},
        {"cut.txt", true, O_WRONLY | O_TRUNC, "new", false},
        {"read.txt", true, O_RDONLY, "", false},
        {"alone.txt", true, 0, "", false},
        {"Charts/table.csv", false, O_WRONLY | O_CREAT | O_EXCL, "1,2", false},
        {"Maps/map.txt", true, O_WRONLY | O_APPEND, ",3", true},
    };
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    ASSERT_TRUE(watched.folder.mkdir(QStringLiteral("Charts")) && watched.folder.mkdir(QStringLiteral("Maps")));
    ASSERT_TRUE(FolderArrivalsTesting::write(watched.folder.filePath(QStringLiteral("Charts/first.csv")), "0,1"));
    for (const Case& each : cases) {
        if (each.before) {
            ASSERT_TRUE(FolderArrivalsTesting::write(watched.folder.filePath(QString::fromLatin1(each.file)), "before"));
        }
    }
    ASSERT_TRUE(watched.drainPast());
    ASSERT_FALSE(watched.arrivals.overflowed());

    // Another program reads the folder over and over, past what the queue holds.
    ASSERT_TRUE(TestSupport::fillFolderEventQueue(watched.dir.path(), queue));
    QList<int> stillOpen;
    bool written = false;
    bool failed = false;
    watched.onChange = [&] {
        if (written || !watched.arrivals.overflowed())
            return;
        written = true;
        for (const Case& each : cases) {
            if (each.flags == 0)
                continue;
            const QByteArray path = QFile::encodeName(watched.folder.filePath(QString::fromLatin1(each.file)));
            const int fd = ::open(path.constData(), each.flags | O_CLOEXEC, 0644);
            char byte;
            failed = failed || fd < 0 || !writeAt(fd, each.bytes) ||
                     ((each.flags & O_ACCMODE) == O_RDONLY && ::read(fd, &byte, 1) != 1);
            if (each.keptOpen)
                stillOpen << fd;
            else
                failed = failed || ::close(fd) != 0;
        }
        // The thread stays busy past its turn's part of a frame for reading
        // the kernel's news (as with whatever else it has to do): the rest
        // waits for the next turn, and the folder is read again first.
        QElapsedTimer busy;
        busy.start();
        while (busy.nsecsElapsed() <= Platform::InotifyEvents::turnNanoseconds) {
        }
    };
    watched.arrivals.drain();
    while (!written && (watched.arrivals.isBehind() || watched.arrivals.isReading()))
        watched.arrivals.drain();
    watched.onChange = {};
    ASSERT_TRUE(written) << "the overflow was never told";
    ASSERT_FALSE(failed) << "the files could not be written";
    ASSERT_TRUE(watched.drainPast());
    ASSERT_TRUE(watched.arrivals.overflowed());

    // Those still open.
    for (const Case& each : cases) {
        SCOPED_TRACE(each.file);
        const QString top = QString::fromLatin1(each.file).section(u'/', 0, 0);
        if (each.keptOpen) {
            EXPECT_TRUE(watched.arrivals.isOpen(top)) << "its writer's open was forgotten";
            EXPECT_FALSE(watched.arrivals.written().contains(top)) << "taken as written whole while open to its writer";
        }
    }
    EXPECT_TRUE(watched.arrivals.isWriting());

    for (const int fd : std::as_const(stillOpen))
        ASSERT_EQ(::close(fd), 0);
    ASSERT_TRUE(watched.drainPast());
    for (const Case& each : cases) {
        SCOPED_TRACE(each.file);
        const QString top = QString::fromLatin1(each.file).section(u'/', 0, 0);
        EXPECT_FALSE(watched.arrivals.isOpen(top)) << "counted open once its writer had closed it";
        EXPECT_TRUE(watched.arrivals.written().contains(top)) << "not written whole once closed";
    }
    EXPECT_FALSE(watched.arrivals.isWriting());
}

// The kernel tells of an overflow where its queue first filled, and what
// comes while that news is still to be read is queued behind it until the
// queue is full again, and then dropped without a word: here a file made
// and written there, whose close after writing is dropped. The thread that
// reads is busy past its turn once the news is read, with that file's news
// still in the queue. Read from the folder again, the file counts as closed
// and written whole.
TEST(FolderArrivals, AFileWhoseCloseWasDroppedBehindTheNewsOfAnOverflowCountsAsClosed)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    // Another program opens the folder and closes it, so many times (two events each).
    const QByteArray folder = QFile::encodeName(watched.dir.path());
    const auto opens = [&](int times) {
        for (int i = 0; i < times; ++i) {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0 || ::close(fd) != 0)
                return false;
        }
        return true;
    };
    // The queue: 2,000 events, a file written, and past what it holds.
    ASSERT_TRUE(opens(1000));
    ASSERT_TRUE(FolderArrivalsTesting::write(watched.folder.filePath(QStringLiteral("first.txt")), "first"));
    ASSERT_TRUE(TestSupport::fillFolderEventQueue(watched.dir.path(), queue));
    const QByteArray late = QFile::encodeName(watched.folder.filePath(QStringLiteral("late.txt")));
    bool dropped = false;
    bool held = false;
    bool failed = false;
    watched.onChange = [&] {
        // As the written file is read, what was read before it has made room
        // behind the news of the overflow: 800 events (more than one read of
        // the queue takes in), then the late file's making, its open and its
        // write; the queue fills again before its close.
        if (!dropped) {
            dropped = true;
            failed = !opens(400);
            const int fd = ::open(late.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            failed = failed || fd < 0 || !writeAt(fd, "late") ||
                     !TestSupport::fillFolderEventQueue(watched.dir.path(), queue) || ::close(fd) != 0;
        } else if (!held && watched.arrivals.overflowed()) {
            held = true;
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() <= Platform::InotifyEvents::turnNanoseconds) {
            }
        }
    };
    watched.arrivals.drain();
    while (!held && (watched.arrivals.isBehind() || watched.arrivals.isReading()))
        watched.arrivals.drain();
    watched.onChange = {};
    ASSERT_FALSE(failed) << "the file could not be written";
    ASSERT_TRUE(held) << "the overflow was never told";
    ASSERT_TRUE(watched.drainPast());
    EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("late.txt"))) << "counted open once its writer had closed it";
    EXPECT_FALSE(watched.arrivals.isWriting()) << "counted as being written once its writer had closed it";
    QStringList written = watched.arrivals.written();
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("first.txt"), QStringLiteral("late.txt")}));
}

// A program writes a great many small files into the folder, one after
// another as fast as it can: more than the kernel's queue holds before the
// watching thread reads any, and as many again while it reads, so the
// folder is read again while the files come. Once the program has stopped,
// every file counts as closed and written whole; and no turn of the
// reading holds the thread longer than a frame or two of its processor time.
TEST(FolderArrivals, AGreatManyFilesWrittenPastTheKernelsQueueAllCountAsClosedOnceWritten)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    const int held = queue.filesPast();
    const int files = 4 * held;
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    QStringList names;
    QList<QByteArray> paths;
    for (int i = 0; i < files; ++i) {
        names << QStringLiteral("set-%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        paths << QFile::encodeName(watched.folder.filePath(names.last()));
    }

    // Each made, written and closed in turn, as fast as the system lets.
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        for (int i = 0; i < files && !failed; ++i) {
            const int fd = ::open(paths[i].constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0 || !writeAt(fd, "file " + QByteArray::number(i)) || ::close(fd) != 0)
                failed = true;
            done.store(i + 1);
        }
    });
    // The thread is busy until the queue has overflowed.
    while (done.load() < held && !failed)
        std::this_thread::yield();
    double longest = 0;
    int turns = 0;
    Platform::ProcessorClock turn(Platform::ProcessorClock::Scope::thread);
    while (done.load() < files && !failed) {
        turn.restart();
        watched.arrivals.drain();
        longest = std::max(longest, turn.seconds());
        ++turns;
    }
    writer.join();
    ASSERT_FALSE(failed) << "the files could not be written";
    do {
        turn.restart();
        watched.arrivals.drain();
        longest = std::max(longest, turn.seconds());
        ++turns;
    } while (watched.arrivals.isReading() || watched.arrivals.isBehind());
    ASSERT_TRUE(watched.drainPast());
    ASSERT_TRUE(watched.arrivals.overflowed());

    QStringList open;
    for (const QString& name : std::as_const(names)) {
        if (watched.arrivals.isOpen(name))
            open << name;
    }
    EXPECT_EQ(open.size(), 0) << open.size() << " of " << files << " closed files counted open, the first "
                              << open.first().toStdString();
    EXPECT_FALSE(watched.arrivals.isWriting());
    QStringList written = watched.arrivals.written();
    written.sort();
    EXPECT_EQ(written.size(), files);
    EXPECT_TRUE(written == names) << "the written files are not the files in the folder";
    std::printf("%d files: %d turns of reading, the longest %.1f ms of the thread's processor time\n", files, turns,
                longest * 1e3);
    EXPECT_TRUE(Platform::ProcessorClock::within(longest, 0.033))
        << "a turn of reading held the thread for " << longest * 1e3 << " ms";
}
