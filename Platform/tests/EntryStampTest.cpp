// The one rule by which a move tells that a file is as it was seen: the same
// entry, the same size, modification time and change time. A rewrite whose
// modification time is set back still moves the change time, which no
// program can set. Readers of a file (the pictures' reads, the PDF jobs) go
// by the same rule, with a change of the change time alone settled by the
// bytes they read (ReadStamp).
#include "Platform/Files/EntryStamp.h"
#include "Platform/Files/ReadStamp.h"
#include "TestSupport/FileClock.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Platform::EntryStamp;
using Platform::ReadStamp;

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

// Rewrites the file with these bytes and puts its access and modification
// times back as they were, as cp -p, rsync -t --inplace and touch -r leave it.
bool rewriteWithTimeSetBack(const QByteArray& path, const QByteArray& bytes)
{
    const struct stat before = statOf(path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) == bytes.size();
    const timespec times[2]{before.st_atim, before.st_mtim};
    const bool setBack = ::futimens(fd, times) == 0;
    ::close(fd);
    const struct stat after = statOf(path);
    return written && setBack && after.st_size == before.st_size && after.st_mtim.tv_sec == before.st_mtim.tv_sec
           && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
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

// What moves a file's change time and nothing else leaves a reading of it
// good: the bytes read are read again and are the same. A rewrite with the
// time set back is told by its bytes, however it left the times; a rewrite
// of the very bytes it held changed nothing a reader read.
TEST(ReadStamp, SettlesAChangeOfTheChangeTimeAloneByTheBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("a.pdf"));
    const QByteArray moved = QFile::encodeName(dir.filePath("b.pdf"));
    const QByteArray bytes = "%PDF-1.7 the same bytes all along";
    const struct {
        const char* name;
        std::function<bool()> act;
        bool entryUnchanged;
        bool stillHolds;
    } cases[] = {
        {"nothing done", [] { return true; }, true, true},
        {"renamed", [&] { return ::rename(path.constData(), moved.constData()) == 0; }, false, true},
        {"its mode changed", [&] { return ::chmod(path.constData(), 0600) == 0; }, false, true},
        {"given another name", [&] { return ::link(path.constData(), moved.constData()) == 0; }, false, true},
        {"given an extended attribute",
         [&] { return ::setxattr(path.constData(), "user.kesp.note", "x", 1, 0) == 0; }, false, true},
        {"its name taken by another file",
         [&] { return write(moved, "another") && ::rename(moved.constData(), path.constData()) == 0; }, false, true},
        {"rewritten with the bytes it held, its time set back",
         [&] { return rewriteWithTimeSetBack(path, bytes); }, false, true},
        {"rewritten with other bytes of its length, its time set back",
         [&] { return rewriteWithTimeSetBack(path, QByteArray(bytes).replace("same", "SAME")); }, false, false},
        {"cut", [&] { return ::truncate(path.constData(), 3) == 0; }, false, false},
        {"grown", [&] { return write(path, bytes + "more"); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QFile::decodeName(path));
        QFile::remove(QFile::decodeName(moved));
        ASSERT_TRUE(write(path, bytes));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::optional<ReadStamp> read = ReadStamp::ofWhole(fd);
        ASSERT_TRUE(read);
        TestSupport::waitForTheFileClockToPass(read->opened().seen(), QFile::encodeName(dir.path()));
        ASSERT_TRUE(c.act());
        EXPECT_EQ(read->opened().unchanged(fd), c.entryUnchanged) << "a move's rule";
        EXPECT_EQ(read->unchanged(fd), c.stillHolds) << "a reader's rule";
        ::close(fd);
    }
}

// Only what was read counts: a reader that read part of a file is told of
// a change in that part, not of one elsewhere.
TEST(ReadStamp, SettlesByTheStretchesThatWereRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray path = QFile::encodeName(dir.filePath("picture.heic"));
    const QByteArray bytes = QByteArray(4000, 'a') + QByteArray(4000, 'b') + QByteArray(4000, 'c');
    const struct {
        const char* name;
        qint64 at;
        bool stillHolds;
    } cases[] = {{"changed where it was read", 100, false},
                 {"changed where it was read again later", 9000, false},
                 {"changed where it was not read", 5000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write(path, bytes));
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::optional<ReadStamp> read = ReadStamp::of(fd);
        ASSERT_TRUE(read);
        // Read as a loader reads: on from the start, then further on, then the start again.
        read->read(0, bytes.constData(), 2000);
        read->read(2000, bytes.constData() + 2000, 2000);
        read->read(8500, bytes.constData() + 8500, 1000);
        read->read(0, bytes.constData(), 500);
        TestSupport::waitForTheFileClockToPass(read->opened().seen(), QFile::encodeName(dir.path()));
        QByteArray changed = bytes;
        changed[c.at] = 'z';
        ASSERT_TRUE(rewriteWithTimeSetBack(path, changed));
        EXPECT_EQ(read->unchanged(fd), c.stillHolds);
        ::close(fd);
    }
}
