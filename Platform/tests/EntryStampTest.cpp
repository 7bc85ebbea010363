// The one rule by which a move and the PDF jobs tell that a file is as it
// was seen: the same entry, the same size, modification time and change
// time. A rewrite whose modification time is set back still moves the
// change time, which no program can set.
#include "Platform/Files/EntryStamp.h"
#include "TestSupport/FileClock.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Platform::EntryStamp;

namespace {

bool write(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written;
}

struct stat statOf(const QByteArray& path)
{
    struct stat st {};
    ::lstat(path.constData(), &st);
    return st;
}

} // namespace

TEST(EntryStamp, TellsAFileChangedEvenWhenItsTimeWasSetBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("a.pdf"));
    const QByteArray other = QFile::encodeName(dir.filePath("other.pdf"));
    const struct {
        const char* name;
        std::function<bool()> act;
        bool unchanged;
    } cases[] = {
        {"nothing done", [] { return true; }, true},
        {"read", [&] { return QFile(QFile::decodeName(path)).open(QIODevice::ReadOnly); }, true},
        {"rewritten at its size, its times set back",
         [&] {
             const struct stat before = statOf(path);
             const timespec times[2]{before.st_atim, before.st_mtim};
             return write(path, "BBBB") && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0
                    && statOf(path).st_mtim.tv_nsec == before.st_mtim.tv_nsec;
         },
         false},
        {"replaced by another file of the same size and times",
         [&] {
             const struct stat before = statOf(path);
             const timespec times[2]{before.st_atim, before.st_mtim};
             return write(other, "aaaa") && ::utimensat(AT_FDCWD, other.constData(), times, 0) == 0
                    && ::rename(other.constData(), path.constData()) == 0;
         },
         false},
        {"its mode changed", [&] { return ::chmod(path.constData(), 0600) == 0; }, false},
        {"cut", [&] { return ::truncate(path.constData(), 1) == 0; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(path, "aaaa"));
        const EntryStamp seen(statOf(path));
        TestSupport::waitForTheFileClockToPass(seen.seen(), QFile::encodeName(dir.path()));
        ASSERT_TRUE(c.act());
        EXPECT_EQ(seen.unchanged(statOf(path)), c.unchanged);
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(seen.unchanged(fd), c.unchanged);
        ::close(fd);
    }
}

// Removing another name of a file moves its change time: a caller that
// removed that many names itself may say so, and nothing else is forgiven.
TEST(EntryStamp, ForgivesTheNamesTheCallerRemovedAndNothingMore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray a = QFile::encodeName(dir.filePath("a.txt"));
    const QByteArray b = QFile::encodeName(dir.filePath("b.txt"));
    ASSERT_TRUE(write(a, "same"));
    ASSERT_EQ(::link(a.constData(), b.constData()), 0);
    const EntryStamp seen(statOf(b));
    TestSupport::waitForTheFileClockToPass(seen.seen(), QFile::encodeName(dir.path()));
    ASSERT_EQ(::unlink(a.constData()), 0);
    const struct stat now = statOf(b);
    EXPECT_TRUE(seen.sameEntry(now));
    EXPECT_FALSE(seen.unchanged(now)) << "its change time moved";
    EXPECT_TRUE(seen.unchanged(now, 1));
    EXPECT_FALSE(seen.unchanged(now, 2));
    ASSERT_TRUE(write(b, "SAME"));
    EXPECT_FALSE(seen.unchanged(statOf(b), 1)) << "rewritten as well";
}
