// What the kernel tells of a folder: files written whole and still there,
// a name open again or moved away or removed taken back out, and every
// change told.
#include "Platform/Files/FolderArrivals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using Platform::FolderArrivals;

namespace {

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TEST(FolderArrivals, AFileCountsWhenWrittenWholeAndNotOnceMovedAwayOrRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int changes = 0;
    FolderArrivals arrivals(dir.path(), {[&] { ++changes; }});
    ASSERT_TRUE(arrivals.isWatching());
    const QDir folder(dir.path());

    // Still open for writing: not written whole yet.
    QFile open(folder.filePath(QStringLiteral("open.bin")));
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    ASSERT_EQ(open.write("half"), 4);
    ASSERT_TRUE(open.flush());
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList());
    EXPECT_GT(changes, 0);
    open.close();
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList{QStringLiteral("open.bin")});

    // Saved as GLib does: a hidden temporary file renamed to the name.
    ASSERT_TRUE(write(folder.filePath(QStringLiteral(".report.pdf.XYZ123")), "report"));
    arrivals.drain();
    EXPECT_TRUE(arrivals.written().contains(QStringLiteral(".report.pdf.XYZ123")));
    ASSERT_EQ(std::rename(QFile::encodeName(folder.filePath(QStringLiteral(".report.pdf.XYZ123"))).constData(),
                          QFile::encodeName(folder.filePath(QStringLiteral("report.pdf"))).constData()),
              0);
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), (QStringList{QStringLiteral("open.bin"), QStringLiteral("report.pdf")}));

    // Removed: taken back out; every name that came in is still known for a clean-up.
    ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("open.bin"))));
    const int before = changes;
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList{QStringLiteral("report.pdf")});
    EXPECT_GT(changes, before);
    EXPECT_EQ(arrivals.appeared(),
              (QStringList{QStringLiteral("open.bin"), QStringLiteral(".report.pdf.XYZ123"), QStringLiteral("report.pdf")}));
}

// A file written whole leaves the written files while it is open again and
// comes back once closed; one still open when it is renamed to its name is
// not written whole under that name either; one that was never written by
// an open and close (a link made to it) is not written whole.
TEST(FolderArrivals, ANameOpenAgainIsNotWrittenWholeUntilClosedAgain)
{
    struct Case {
        const char* name;
        // Leaves "report.pdf" in the folder in the middle of being written;
        // gives what finishes it.
        std::function<std::function<bool()>(const QDir&)> start;
    };
    const auto path = [](const QDir& folder, const char* name) { return QFile::encodeName(folder.filePath(QString::fromLatin1(name))); };
    const auto closer = [](int fd, const QByteArray& more) {
        return std::function<bool()>([fd, more] {
            const bool written = ::write(fd, more.constData(), size_t(more.size())) == more.size();
            return ::close(fd) == 0 && written;
        });
    };
    const Case cases[] = {
        {"opened again to write, nothing written yet",
         [&](const QDir& folder) {
             return write(QString::fromLocal8Bit(path(folder, "report.pdf")), "half")
                        ? closer(::open(path(folder, "report.pdf").constData(), O_WRONLY | O_APPEND), "more")
                        : std::function<bool()>();
         }},
        {"opened again and written to",
         [&](const QDir& folder) {
             if (!write(QString::fromLocal8Bit(path(folder, "report.pdf")), "half"))
                 return std::function<bool()>();
             const int fd = ::open(path(folder, "report.pdf").constData(), O_WRONLY | O_APPEND);
             return fd >= 0 && ::write(fd, "more", 4) == 4 ? closer(fd, "end") : std::function<bool()>();
         }},
        {"opened again to read (whether to write is told only at the close)",
         [&](const QDir& folder) {
             if (!write(QString::fromLocal8Bit(path(folder, "report.pdf")), "whole"))
                 return std::function<bool()>();
             const int fd = ::open(path(folder, "report.pdf").constData(), O_RDONLY);
             return std::function<bool()>([fd] { return ::close(fd) == 0; });
         }},
        {"made empty on opening again",
         [&](const QDir& folder) {
             return write(QString::fromLocal8Bit(path(folder, "report.pdf")), "old")
                        ? closer(::open(path(folder, "report.pdf").constData(), O_WRONLY | O_TRUNC), "new")
                        : std::function<bool()>();
         }},
        {"a temporary still open renamed to the name",
         [&](const QDir& folder) {
             const int fd = ::open(path(folder, ".report.pdf.XYZ123").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
             if (fd < 0 || ::write(fd, "half", 4) != 4 ||
                 std::rename(path(folder, ".report.pdf.XYZ123").constData(), path(folder, "report.pdf").constData()) != 0)
                 return std::function<bool()>();
             return closer(fd, "end");
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        FolderArrivals arrivals(dir.path(), {});
        ASSERT_TRUE(arrivals.isWatching());
        const QDir folder(dir.path());
        const std::function<bool()> finish = each.start(folder);
        ASSERT_TRUE(finish);
        arrivals.drain();
        EXPECT_EQ(arrivals.written(), QStringList()) << "taken as written whole while still open";
        ASSERT_TRUE(finish());
        arrivals.drain();
        EXPECT_EQ(arrivals.written(), QStringList{QStringLiteral("report.pdf")});
    }

    // A second name given to a file: never opened and written here.
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    FolderArrivals arrivals(dir.path(), {});
    const QString mine = elsewhere.filePath(QStringLiteral("mine.txt"));
    ASSERT_TRUE(write(mine, "mine"));
    ASSERT_EQ(::link(QFile::encodeName(mine).constData(), path(QDir(dir.path()), "report.pdf").constData()), 0);
    arrivals.drain();
    EXPECT_EQ(arrivals.written(), QStringList());
}
