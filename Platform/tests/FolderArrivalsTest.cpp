// What the kernel tells of a folder: files written whole and still there,
// a name written to again or moved away or removed taken back out, one open
// again kept, and every write told, never a read.
#include "Platform/Files/FolderArrivals.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/OpenFolder.h"
#include "TestSupport/FolderEventQueue.h"
#include "WatchedFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Platform::FolderArrivals;
using Platform::OpenFolder;

using FolderArrivalsTesting::drainAll;
using FolderArrivalsTesting::WatchedFolder;
using FolderArrivalsTesting::write;
using FolderArrivalsTesting::writeAt;

TEST(FolderArrivals, AFileCountsWhenWrittenWholeAndNotOnceMovedAwayOrRemoved)
{
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());

    // Still open for writing: not written whole yet.
    QFile open(watched.folder.filePath(QStringLiteral("open.bin")));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    ASSERT_EQ(open.write("half"), 4);
    ASSERT_TRUE(open.flush());
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList());
    EXPECT_GT(watched.changes, 0);
    open.close();
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("open.bin")});

    // Saved as GLib does: a hidden temporary file renamed to the name.
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral(".report.pdf.XYZ123")), "report"));
    drainAll(watched.arrivals);
    EXPECT_TRUE(watched.arrivals.written().contains(QStringLiteral(".report.pdf.XYZ123")));
    ASSERT_EQ(std::rename(QFile::encodeName(watched.folder.filePath(QStringLiteral(".report.pdf.XYZ123"))).constData(),
                          QFile::encodeName(watched.folder.filePath(QStringLiteral("report.pdf"))).constData()),
              0);
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), (QStringList{QStringLiteral("open.bin"), QStringLiteral("report.pdf")}));

    // Removed: taken back out; every name that came in is still known for a clean-up.
    ASSERT_TRUE(QFile::remove(watched.folder.filePath(QStringLiteral("open.bin"))));
    const int before = watched.changes;
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("report.pdf")});
    EXPECT_GT(watched.changes, before);
    EXPECT_EQ(watched.arrivals.appeared(),
              (QStringList{QStringLiteral("open.bin"), QStringLiteral(".report.pdf.XYZ123"), QStringLiteral("report.pdf")}));
}

// A file written whole stays among the written files while it is open
// again, to read or to write (whether to write is told only at the close),
// and shows as open until it is closed; written to through that open, it
// leaves them until it is closed after writing. One still open when it is
// renamed to its name is not written whole under that name either. Opening
// a file and closing it unwritten is no change; writing is.
TEST(FolderArrivals, ANameOpenAgainStaysWrittenWholeUntilWrittenTo)
{
    enum class WhileOpen { written, notWritten, eitherWay };
    struct Case {
        const char* name;
        QByteArray before;    // written and closed under the name first (none: not)
        const char* opened;   // the name then opened, renamed to "report.pdf" while open
        int flags;
        QByteArray whileOpen;  // written before the look
        QByteArray atClose;    // written after it, then closed
        WhileOpen written;     // whether it is among the written files while open
    };
    const Case cases[] = {
        {"opened again to write, nothing written yet", "half", "report.pdf", O_WRONLY | O_APPEND, "", "more",
         WhileOpen::written},
        {"opened again and written to", "half", "report.pdf", O_WRONLY | O_APPEND, "more", "end",
         WhileOpen::notWritten},
        {"opened again to read", "whole", "report.pdf", O_RDONLY, "", "", WhileOpen::written},
        // Kernels before 6.5 tell the cut before the open, as if by its path.
        {"made empty on opening again", "old", "report.pdf", O_WRONLY | O_TRUNC, "", "new", WhileOpen::eitherWay},
        {"a temporary still open renamed to the name", "", ".report.pdf.XYZ123", O_WRONLY | O_CREAT | O_EXCL, "half",
         "end", WhileOpen::notWritten},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WatchedFolder watched;
        ASSERT_TRUE(watched.isWatching());
        const QByteArray report = QFile::encodeName(watched.folder.filePath(QStringLiteral("report.pdf")));
        const QByteArray opened = QFile::encodeName(watched.folder.filePath(QString::fromLatin1(each.opened)));
        if (!each.before.isEmpty()) {
            ASSERT_TRUE(write(QString::fromLocal8Bit(report), each.before));
        }
        drainAll(watched.arrivals);
        const int before = watched.changes;
        const int fd = ::open(opened.constData(), each.flags, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(writeAt(fd, each.whileOpen));
        if (opened != report) {
            ASSERT_EQ(std::rename(opened.constData(), report.constData()), 0);
        }
        drainAll(watched.arrivals);
        EXPECT_TRUE(watched.arrivals.isOpen(QStringLiteral("report.pdf")));
        if (each.written == WhileOpen::written) {
            EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("report.pdf")})
                << "taken out while only open";
        } else if (each.written == WhileOpen::notWritten) {
            EXPECT_EQ(watched.arrivals.written(), QStringList()) << "taken as written whole while being written";
        }
        // An open alone is no change: only what it writes is.
        EXPECT_EQ(watched.changes > before, !each.whileOpen.isEmpty() || (each.flags & (O_TRUNC | O_CREAT)) != 0);
        ASSERT_TRUE(writeAt(fd, each.atClose));
        ASSERT_EQ(::close(fd), 0);
        drainAll(watched.arrivals);
        EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("report.pdf")});
        EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("report.pdf")));
    }

    // A second name given to a file: never opened and written here.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    FolderArrivals arrivals(dir.path(), {});
    const QString mine = elsewhere.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(write(mine, "mine"));
    ASSERT_EQ(::link(QFile::encodeName(mine).constData(),
                     QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("report.pdf"))).constData()),
              0);
    drainAll(arrivals);
    EXPECT_EQ(arrivals.written(), QStringList());
}

// What a program does to a file it has closed after writing, with the file
// no longer open: the kernel tells a modification time set alone (as 7-Zip
// sets it on what it extracted) or a size cut by the path as a write, yet no
// file is open to write more. The name stays written whole, and each is a
// change told.
TEST(FolderArrivals, AFileClosedAfterWritingStaysWrittenWholeWhenItsTimesModeOrSizeAreSetByItsPath)
{
    struct Case {
        const char* name;
        std::function<int(const char*)> change;
    };
    const Case cases[] = {
        {"its modification time set alone",
         [](const char* path) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
             return ::utimensat(AT_FDCWD, path, times, 0);
         }},
        {"both its times set",
         [](const char* path) {
             const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
             return ::utimensat(AT_FDCWD, path, times, 0);
         }},
        {"its mode set", [](const char* path) { return ::chmod(path, 0600); }},
        {"its size cut by its path", [](const char* path) { return ::truncate(path, 3); }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        WatchedFolder watched;
        ASSERT_TRUE(watched.isWatching());
        const QString report = watched.folder.filePath(QStringLiteral("report.pdf"));
        ASSERT_TRUE(write(report, "report"));
        drainAll(watched.arrivals);
        ASSERT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("report.pdf")});
        const int before = watched.changes;
        ASSERT_EQ(each.change(QFile::encodeName(report).constData()), 0);
        drainAll(watched.arrivals);
        EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("report.pdf")});
        EXPECT_GT(watched.changes, before);
    }
}

// More than the kernel's queue holds (fs.inotify.max_queued_events) happens
// in the folder before anybody reads it: the changes the kernel dropped are
// read from the folder itself, so every file there is among the written
// ones, a name removed on the way is not, and the overflow is told.
TEST(FolderArrivals, MoreThanTheKernelsQueueHoldsIsReadFromTheFolderItself)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("gone.txt")), "gone"));
    drainAll(watched.arrivals);
    ASSERT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("gone.txt")});

    const int files = queue.filesPast();
    QStringList names;
    for (int i = 0; i < files; ++i) {
        names << QStringLiteral("set-%1.txt").arg(i, 6, 10, QLatin1Char('0'));
        ASSERT_TRUE(write(watched.folder.filePath(names.last()), QByteArray::number(i)));
    }
    ASSERT_TRUE(QFile::remove(watched.folder.filePath(QStringLiteral("gone.txt"))));
    drainAll(watched.arrivals);
    EXPECT_TRUE(watched.arrivals.overflowed());
    QStringList written = watched.arrivals.written();
    written.sort();
    EXPECT_EQ(written.size(), files);
    EXPECT_EQ(written, names) << "the written files are not the files in the folder";
    const QSet<QString> appeared(watched.arrivals.appeared().begin(), watched.arrivals.appeared().end());
    for (const QString& name : std::as_const(names))
        ASSERT_TRUE(appeared.contains(name)) << name.toStdString() << " never appeared";
    EXPECT_GT(watched.changes, 0);
}

// Bytes written into a file of the folder are told as it grows, through an
// open or by a size set longer; a time or mode set alone, a cut, a rename, a
// second name given to a file, a folder made and removed, and a read are
// not. A file is being written from its making, or its first write through
// an open, until that open is closed; one open only to read is not.
TEST(FolderArrivals, OnlyBytesWrittenIntoAFileAreToldAsGrowth)
{
    QTemporaryDir elsewhere;
    const QString mine = elsewhere.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(write(mine, "mine"));
    struct Case {
        const char* name;
        // Given the folder and "report.pdf" in it, 6 bytes written and closed.
        std::function<bool(const QDir& folder, const QByteArray& report)> change;
        bool grew;
    };
    const Case cases[] = {
        {"bytes written through an open",
         [](const QDir&, const QByteArray& report) { return write(QFile::decodeName(report), "report and more"); },
         true},
        {"its size set longer",
         [](const QDir&, const QByteArray& report) { return ::truncate(report.constData(), 4096) == 0; }, true},
        {"its size cut", [](const QDir&, const QByteArray& report) { return ::truncate(report.constData(), 2) == 0; },
         false},
        {"its modification time set alone",
         [](const QDir&, const QByteArray& report) {
             const timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 0}};
             return ::utimensat(AT_FDCWD, report.constData(), times, 0) == 0;
         },
         false},
        {"its mode set", [](const QDir&, const QByteArray& report) { return ::chmod(report.constData(), 0600) == 0; },
         false},
        {"renamed",
         [](const QDir& folder, const QByteArray& report) {
             const QByteArray final = QFile::encodeName(folder.filePath(QStringLiteral("final.pdf")));
             return std::rename(report.constData(), final.constData()) == 0;
         },
         false},
        {"read",
         [](const QDir&, const QByteArray& report) {
             QFile file(QFile::decodeName(report));
             return file.open(QIODevice::ReadOnly) && file.readAll() == "report";
         },
         false},
        {"a second name given to a file from elsewhere",
         [&](const QDir& folder, const QByteArray&) {
             const QByteArray linked = QFile::encodeName(folder.filePath(QStringLiteral("linked.txt")));
             return ::link(QFile::encodeName(mine).constData(), linked.constData()) == 0;
         },
         false},
        {"a folder made and removed",
         [](const QDir& folder, const QByteArray&) {
             return folder.mkdir(QStringLiteral("busy")) && folder.rmdir(QStringLiteral("busy"));
         },
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        int grew = 0;
        FolderArrivals arrivals(dir.path(), {{}, [&] { ++grew; }});
        ASSERT_TRUE(dir.isValid() && arrivals.isWatching());
        const QDir folder(dir.path());
        ASSERT_TRUE(write(folder.filePath(QStringLiteral("report.pdf")), "report"));
        drainAll(arrivals);
        EXPECT_EQ(grew, 1) << "the first bytes were not told";
        ASSERT_TRUE(each.change(folder, QFile::encodeName(folder.filePath(QStringLiteral("report.pdf")))));
        drainAll(arrivals);
        EXPECT_EQ(grew > 1, each.grew);
        EXPECT_FALSE(arrivals.isWriting());
    }

    QTemporaryDir dir;
    FolderArrivals arrivals(dir.path(), {});
    const QByteArray report = QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("report.pdf")));
    const int made = ::open(report.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(made, 0);
    drainAll(arrivals);
    EXPECT_TRUE(arrivals.isWriting()) << "a file made and still open";
    ASSERT_TRUE(writeAt(made, "report"));
    ASSERT_EQ(::close(made), 0);
    drainAll(arrivals);
    EXPECT_FALSE(arrivals.isWriting());
    const int read = ::open(report.constData(), O_RDONLY);
    ASSERT_GE(read, 0);
    drainAll(arrivals);
    EXPECT_FALSE(arrivals.isWriting()) << "a file open only to read";
    const int again = ::open(report.constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(again, 0);
    ASSERT_TRUE(writeAt(again, " and more"));
    drainAll(arrivals);
    EXPECT_TRUE(arrivals.isWriting()) << "a file written to through an open not closed yet";
    ASSERT_EQ(::close(again), 0);
    ASSERT_EQ(::close(read), 0);
    drainAll(arrivals);
    EXPECT_FALSE(arrivals.isWriting());
}

// A folder made in the folder (as an archive manager extracts one) is
// watched all the way down: it counts as written whole only while it holds
// files and every one is, and as open while any of them is; a folder moved in came
// whole, one made and filled before the watch saw it is read as found, and
// one moved away is gone. Only the folder's own name is among the names
// that came in.
TEST(FolderArrivals, AFolderCountsOnceEveryFileInItIsWrittenWhole)
{
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    const QString charts = QStringLiteral("Charts");
    ASSERT_TRUE(watched.folder.mkdir(charts));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList()) << "a folder with no file in it taken as written";
    EXPECT_FALSE(watched.arrivals.isOpen(charts));

    // One file being written, another deeper written whole.
    QFile first(watched.folder.filePath(QStringLiteral("Charts/first.csv")));
    ASSERT_TRUE(first.open(QIODevice::WriteOnly));
    ASSERT_EQ(first.write("1,2"), 3);
    ASSERT_TRUE(first.flush());
    ASSERT_TRUE(watched.folder.mkpath(QStringLiteral("Charts/deep")));
    drainAll(watched.arrivals);
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("Charts/deep/second.csv")), "3,4"));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList()) << "taken as written whole while a file in it is written";
    EXPECT_TRUE(watched.arrivals.isOpen(charts));
    first.close();
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{charts});
    EXPECT_FALSE(watched.arrivals.isOpen(charts));

    // Read: still written whole, open until closed; written to again: not whole until closed.
    QFile reading(first.fileName());
    ASSERT_TRUE(reading.open(QIODevice::ReadOnly));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{charts});
    EXPECT_TRUE(watched.arrivals.isOpen(charts));
    reading.close();
    const int fd = ::open(QFile::encodeName(watched.folder.filePath(QStringLiteral("Charts/deep/second.csv"))).constData(),
                          O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAt(fd, ",5"));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList());
    ASSERT_EQ(::close(fd), 0);
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{charts});
    EXPECT_FALSE(watched.arrivals.isOpen(charts));

    // Made elsewhere and moved in whole; made and filled before the watch read it.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(QStringLiteral("Maps/inner")));
    ASSERT_TRUE(write(QDir(elsewhere.path()).filePath(QStringLiteral("Maps/inner/map.txt")), "map"));
    ASSERT_EQ(std::rename(QFile::encodeName(QDir(elsewhere.path()).filePath(QStringLiteral("Maps"))).constData(),
                          QFile::encodeName(watched.folder.filePath(QStringLiteral("Maps"))).constData()),
              0);
    ASSERT_TRUE(watched.folder.mkpath(QStringLiteral("Notes/inner")));
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("Notes/inner/note.txt")), "note"));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), (QStringList{charts, QStringLiteral("Maps"), QStringLiteral("Notes")}));

    // A file made in a folder that was moved in is seen being written.
    QFile later(watched.folder.filePath(QStringLiteral("Maps/inner/later.txt")));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    ASSERT_EQ(later.write("later"), 5);
    ASSERT_TRUE(later.flush());
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), (QStringList{charts, QStringLiteral("Notes")}));
    later.close();
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), (QStringList{charts, QStringLiteral("Maps"), QStringLiteral("Notes")}));

    // Moved away or removed: gone.
    ASSERT_EQ(std::rename(QFile::encodeName(watched.folder.filePath(charts)).constData(),
                          QFile::encodeName(QDir(elsewhere.path()).filePath(charts)).constData()),
              0);
    ASSERT_TRUE(QDir(watched.folder.filePath(QStringLiteral("Notes"))).removeRecursively());
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("Maps")});
    EXPECT_EQ(watched.arrivals.appeared(), (QStringList{charts, QStringLiteral("Maps"), QStringLiteral("Notes")}));
}

// A writer that opened its file before the kernel's queue overflowed may
// write more after: read from the folder again, the file is still open (to
// read or to write, as before), and counts as written whole only once it
// has been closed after writing; as does a file in a folder inside. One
// whose close was lost in the overflow is not held open for ever: the
// kernel tells nobody has it open to write. A folder made and filled while
// the queue overflowed is read whole.
TEST(FolderArrivals, AFileOpenWhenTheKernelsQueueOverflowedStaysOpenUntilItsClose)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    ASSERT_GT(queue.length, 0) << "fs.inotify.max_queued_events could not be read";
    if (!queue.fillable())
        GTEST_SKIP() << "the kernel queues " << queue.length << " events, too many to fill here";
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    const QString report = watched.folder.filePath(QStringLiteral("report.pdf"));
    const QString table = watched.folder.filePath(QStringLiteral("Charts/table.csv"));
    ASSERT_TRUE(watched.folder.mkdir(QStringLiteral("Charts")));
    ASSERT_TRUE(write(report, "first half"));
    ASSERT_TRUE(write(table, "1,2"));
    drainAll(watched.arrivals);
    const QString draft = watched.folder.filePath(QStringLiteral("draft.txt"));
    ASSERT_TRUE(write(draft, "draft"));
    const int reportFd = ::open(QFile::encodeName(report).constData(), O_WRONLY | O_APPEND);
    const int tableFd = ::open(QFile::encodeName(table).constData(), O_WRONLY | O_APPEND);
    const int draftFd = ::open(QFile::encodeName(draft).constData(), O_WRONLY | O_APPEND);
    ASSERT_GE(reportFd, 0);
    ASSERT_GE(tableFd, 0);
    ASSERT_GE(draftFd, 0);
    drainAll(watched.arrivals);
    ASSERT_TRUE(watched.arrivals.isOpen(QStringLiteral("report.pdf")));
    EXPECT_TRUE(watched.arrivals.isOpen(QStringLiteral("Charts")));

    // Another program reads the folder over and over, past what the queue
    // holds, and fills a folder in it meanwhile.
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("other.txt")), "other"));
    ASSERT_TRUE(TestSupport::fillFolderEventQueue(watched.dir.path(), queue));
    // One writer closes its file while nobody hears it.
    ASSERT_EQ(::close(draftFd), 0);
    ASSERT_TRUE(watched.folder.mkpath(QStringLiteral("Maps/inner")));
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("Maps/inner/map.txt")), "map"));
    drainAll(watched.arrivals);
    ASSERT_TRUE(watched.arrivals.overflowed());
    EXPECT_TRUE(watched.arrivals.isOpen(QStringLiteral("report.pdf"))) << "its writer's open was forgotten";
    EXPECT_TRUE(watched.arrivals.isOpen(QStringLiteral("Charts"))) << "the open of a file in it was forgotten";
    EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("other.txt")));
    EXPECT_TRUE(watched.arrivals.written().contains(QStringLiteral("Maps")));
    // The kernel tells that nobody has it open to write any more (it grants
    // a read lease), where it can.
    const int probe = ::open(QFile::encodeName(draft).constData(), O_RDONLY);
    ASSERT_GE(probe, 0);
    const bool leases = ::fcntl(probe, F_SETLEASE, F_RDLCK) == 0;
    ::fcntl(probe, F_SETLEASE, F_UNLCK);
    ::close(probe);
    if (leases) {
        EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("draft.txt"))) << "a close nobody heard holds it open";
    } else {
        std::printf("leases are not granted here: a close lost in the overflow is not checked\n");
    }

    // The writers go on after their pause, then close.
    ASSERT_TRUE(writeAt(reportFd, ", second half"));
    ASSERT_TRUE(writeAt(tableFd, ",3"));
    drainAll(watched.arrivals);
    EXPECT_FALSE(watched.arrivals.written().contains(QStringLiteral("report.pdf")));
    EXPECT_FALSE(watched.arrivals.written().contains(QStringLiteral("Charts")));
    ASSERT_EQ(::close(reportFd), 0);
    ASSERT_EQ(::close(tableFd), 0);
    drainAll(watched.arrivals);
    QStringList written = watched.arrivals.written();
    written.sort();
    EXPECT_EQ(written, (QStringList{QStringLiteral("Charts"), QStringLiteral("Maps"), QStringLiteral("draft.txt"),
                                    QStringLiteral("other.txt"), QStringLiteral("report.pdf")}));
    EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("report.pdf")));
    EXPECT_FALSE(watched.arrivals.isOpen(QStringLiteral("Charts")));
}

namespace {

// Makes a folder of the name inside the open folder and opens it, through
// descriptors, however deep it already lies; -1 when it could not.
int makeInside(int folder, const char* name)
{
    if (::mkdirat(folder, name, 0755) != 0)
        return -1;
    return ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A chain of folders of the given depth, each named "d", under the name in
// the folder, with a file "bottom.txt" at its end; whether it was made.
bool makeChain(const QString& folder, const QString& name, int depth)
{
    int at = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (at < 0 && QDir(folder).mkdir(name))
        at = ::open(QFile::encodeName(QDir(folder).filePath(name)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && at >= 0; ++level) {
        const int inner = makeInside(at, "d");
        ::close(at);
        at = inner;
    }
    if (at < 0)
        return false;
    const int file = ::openat(at, "bottom.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ::close(at);
    const bool written = file >= 0 && writeAt(file, "bottom");
    return file >= 0 && ::close(file) == 0 && written;
}

} // namespace

// A file the receiver learns of by reading a folder (one made and opened
// before the folder's watch was in place, or while the kernel's queue was
// full) may already be open to its writer, who writes on after a pause: it
// is not written whole, and is being written, until nobody has it open to
// write; then it is. One found closed is whole at once.
TEST(FolderArrivals, AFileFoundByReadingAFolderIsWholeOnlyOnceNobodyHasItOpenToWrite)
{
    const TestSupport::FolderEventQueue queue = TestSupport::folderEventQueue();
    struct Case {
        const char* name;
        const char* file;  // the file the writer opens, below the watched folder
        bool overflow;     // opened while the kernel's queue was full
        QByteArray first;  // written before the pause
    };
    const Case cases[] = {
        {"opened in a new folder before its watch, nothing written yet", "d/a.bin", false, ""},
        {"opened in a new folder before its watch, half written", "d/a.bin", false, QByteArray(100000, 'a')},
        {"first opened while the kernel's queue was full", "report.pdf", true, QByteArray(100000, 'a')},
        {"first opened in a folder made while the kernel's queue was full", "d/a.bin", true, ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        if (each.overflow && !queue.fillable()) {
            std::printf("the kernel queues %d events, too many to fill here: %s left out\n", queue.length, each.name);
            continue;
        }
        WatchedFolder watched;
        ASSERT_TRUE(watched.isWatching());
        const QString top = QString::fromLatin1(each.file).section(u'/', 0, 0);
        if (each.overflow) {
            ASSERT_TRUE(TestSupport::fillFolderEventQueue(watched.dir.path(), queue));
        }
        if (top != QLatin1String(each.file)) {
            ASSERT_TRUE(watched.folder.mkdir(top));
        }
        const int fd = ::open(QFile::encodeName(watched.folder.filePath(QString::fromLatin1(each.file))).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(writeAt(fd, each.first));
        drainAll(watched.arrivals);
        EXPECT_EQ(watched.arrivals.overflowed(), each.overflow);
        EXPECT_EQ(watched.arrivals.written(), QStringList()) << "taken as written whole while open to its writer";
        EXPECT_TRUE(watched.arrivals.isWriting());
        EXPECT_TRUE(watched.arrivals.isOpen(top));

        ASSERT_TRUE(writeAt(fd, QByteArray(100000, 'b')));
        drainAll(watched.arrivals);
        EXPECT_EQ(watched.arrivals.written(), QStringList());
        ASSERT_EQ(::close(fd), 0);
        drainAll(watched.arrivals);
        EXPECT_EQ(watched.arrivals.written(), QStringList{top});
        EXPECT_FALSE(watched.arrivals.isWriting());
        EXPECT_FALSE(watched.arrivals.isOpen(top));
    }

    // Made, written and closed before its folder was read: whole at once.
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    ASSERT_TRUE(watched.folder.mkdir(QStringLiteral("d")));
    ASSERT_TRUE(write(watched.folder.filePath(QStringLiteral("d/a.bin")), QByteArray(200000, 'a')));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("d")});
    EXPECT_FALSE(watched.arrivals.isWriting());
}

// A folder however deep is read a part at a time, the rest on the next
// turns of the event loop, and counts once all of it is read; one holding
// something deeper than a path can name never counts, and says so. How
// deep each is follows from the watched folder's own path, wherever the
// temporary folder lies.
TEST(FolderArrivals, ADeepFolderIsReadAPartAtATimeAndOneTooDeepToNameNeverCounts)
{
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    // "deep/d/…/d/bottom.txt": 15 bytes and 2 a level, after the folder's
    // path and a slash; the deepest that fits, within a path the system can
    // name, and one 100 levels deeper.
    const qsizetype own = QFile::encodeName(watched.dir.path()).size() + 1;
    const int fitting = int((FolderArrivals::longestPath - own - 15) / 2);
    const int beyond = fitting + 100;
    ASSERT_GE(fitting, 1000) << "the temporary folder's path (" << own - 1
                             << " bytes) leaves too little of a path for a deep folder";
    ASSERT_TRUE(makeChain(watched.dir.path(), QStringLiteral("deep"), fitting));
    watched.arrivals.drain();
    EXPECT_TRUE(watched.arrivals.isReading()) << fitting << " folders read in one turn of the event loop";
    EXPECT_EQ(watched.arrivals.written(), QStringList()) << "counted before all of it was read";
    int turns = 1;
    while (watched.arrivals.isReading()) {
        watched.arrivals.drain();
        ++turns;
    }
    std::printf("%d levels (%lld bytes in all) read in %d turns\n", fitting,
                static_cast<long long>(own + 15 + 2 * fitting), turns);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("deep")});
    EXPECT_EQ(watched.arrivals.tooDeep(), QStringList());

    // The file at its bottom written again: seen, however deep.
    QString bottom = QStringLiteral("deep");
    for (int level = 0; level < fitting; ++level)
        bottom += QStringLiteral("/d");
    bottom += QStringLiteral("/bottom.txt");
    OpenFolder folder = OpenFolder::below(OpenFolder::path(QFile::encodeName(watched.dir.path())).fd(),
                                          QFile::encodeName(bottom.section(u'/', 0, -2)));
    ASSERT_TRUE(folder.isOpen()) << std::strerror(folder.error());
    const int fd = ::openat(folder.fd(), "bottom.txt", O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(writeAt(fd, " and more"));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList()) << "written to at the bottom, and still counted";
    ASSERT_EQ(::close(fd), 0);
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("deep")});

    // 100 levels more: its bottom lies well beyond the longest path.
    ASSERT_TRUE(makeChain(watched.dir.path(), QStringLiteral("deeper"), beyond));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("deep")});
    EXPECT_EQ(watched.arrivals.tooDeep(), QStringList{QStringLiteral("deeper")});
    EXPECT_TRUE(Platform::Leftover::remove(watched.folder.filePath(QStringLiteral("deep"))));
    EXPECT_TRUE(Platform::Leftover::remove(watched.folder.filePath(QStringLiteral("deeper"))));
}

// What came is named by whole paths by whoever takes it on (a job zips it,
// a file manager copies it), so the longest path counts the watched folder's
// own path too: a folder whose file lies within 4,095 bytes below the
// watched folder, but past them with its path counted, never counts, and
// says so; one a level less deep counts.
TEST(FolderArrivals, AFolderWhoseFileLiesPastTheLongestPathWithTheWatchedFoldersOwnNeverCounts)
{
    WatchedFolder watched;
    ASSERT_TRUE(watched.isWatching());
    // "fits/d/…/d/bottom.txt": 15 bytes and 2 a level, after the folder's path and a slash.
    const qsizetype own = QFile::encodeName(watched.dir.path()).size() + 1;
    const int fitting = int((FolderArrivals::longestPath - own - 15) / 2);
    ASSERT_LE(15 + 2 * (fitting + 1), FolderArrivals::longestPath) << "the folder's path is too short to tell";
    std::printf("%d levels: %lld bytes in all; %d levels: %lld bytes in all, %d below the folder\n", fitting,
                static_cast<long long>(own + 15 + 2 * fitting), fitting + 1,
                static_cast<long long>(own + 15 + 2 * (fitting + 1)), 15 + 2 * (fitting + 1));
    ASSERT_TRUE(makeChain(watched.dir.path(), QStringLiteral("fits"), fitting));
    ASSERT_TRUE(makeChain(watched.dir.path(), QStringLiteral("over"), fitting + 1));
    drainAll(watched.arrivals);
    EXPECT_EQ(watched.arrivals.written(), QStringList{QStringLiteral("fits")});
    EXPECT_EQ(watched.arrivals.tooDeep(), QStringList{QStringLiteral("over")});
    EXPECT_TRUE(Platform::Leftover::remove(watched.folder.filePath(QStringLiteral("fits"))));
    EXPECT_TRUE(Platform::Leftover::remove(watched.folder.filePath(QStringLiteral("over"))));
}
