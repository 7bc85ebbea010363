// A copy looks at each file again once its copy is made: a file written
// meanwhile, even in place with its times put back, would give a copy that
// is neither what the file was nor what it is. The copy fails as changed,
// naming that file, and leaves nothing. What moves the file's change time
// alone does not fail it.
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/Leftover.h"
#include "TestSupport/FileClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using Platform::FileCopy;

namespace {

bool writtenWhole(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes bytes over the start of the file, where it stands, and puts its
// times back as they were.
bool overwrittenKeepingTimes(const QByteArray& path, const QByteArray& bytes)
{
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0)
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0) == bytes.size();
    const bool closed = ::close(fd) == 0;
    const timespec times[2]{before.st_atim, before.st_mtim};
    return written && closed && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

} // namespace

TEST(FileCopyWhileWritten, AFileWrittenWhileItIsCopiedFailsTheCopyAndLeavesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray big = root + "/Project/big.bin";
    struct Case {
        const char* name;
        QByteArray from;
        std::function<bool()> act;  // at the copy's third step in big.bin: after two pieces of it
        bool changed;
    };
    const Case cases[] = {
        {"nothing done", root + "/Project", [] { return true; }, false},
        {"rewritten in place, its times put back", root + "/Project",
         [&] { return overwrittenKeepingTimes(big, QByteArray(4096, 'Z')); }, true},
        {"the file alone, rewritten in place, its times put back", big,
         [&] { return overwrittenKeepingTimes(big, QByteArray(4096, 'Z')); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writtenWhole(QFile::decodeName(big), QByteArray(1'000'000, 'b')));
        ASSERT_TRUE(writtenWhole(dir.filePath(QStringLiteral("Project/notes.txt")), "notes"));
        struct stat made {};
        ASSERT_EQ(::lstat(big.constData(), &made), 0);
        // The rewrite must be told by its change time alone.
        TestSupport::waitForTheFileClockToPass(made, root);
        int steps = 0;
        bool acted = false;
        const QByteArray to = root + "/copy";
        const FileCopy::Failure failure = FileCopy::tree(c.from, to, [&](const QString& path) {
            if (QFile::encodeName(path) == big && ++steps == 3)
                acted = c.act();
            return false;
        });
        struct stat left {};
        const bool leftSomething = ::lstat(to.constData(), &left) == 0;
        ASSERT_TRUE(acted);
        EXPECT_EQ(failure.changed, c.changed);
        if (c.changed) {
            EXPECT_NE(failure.error, 0);
            EXPECT_EQ(QFile::encodeName(failure.at), big);
            EXPECT_FALSE(leftSomething) << "a failed copy left something";
        } else {
            EXPECT_EQ(failure.error, 0);
            EXPECT_TRUE(leftSomething);
        }
        ASSERT_TRUE(Platform::Leftover::remove(to) && Platform::Leftover::remove(root + "/Project"));
    }
}

namespace {

// A file of `length` bytes that holds `data` at its start and at its end
// and a hole between.
bool writtenSparse(const QByteArray& path, qint64 length, const QByteArray& data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, data.constData(), static_cast<size_t>(data.size()), 0) == data.size()
                         && ::pwrite(fd, data.constData(), static_cast<size_t>(data.size()), length - data.size())
                                == data.size();
    return ::close(fd) == 0 && written;
}

// Writes bytes at `offset` of the file, where it stands, and puts its
// times back as they were.
bool writtenAtKeepingTimes(const QByteArray& path, qint64 offset, const QByteArray& bytes)
{
    struct stat before {};
    if (::lstat(path.constData(), &before) != 0)
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), offset) == bytes.size();
    const bool closed = ::close(fd) == 0;
    const timespec times[2]{before.st_atim, before.st_mtim};
    return written && closed && ::utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

qint64 lengthOf(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 ? st.st_size : -1;
}

// What a copy kept of a file: its mode, its "user.kesp.note" and whether it
// holds the bytes.
std::string keptOf(const QByteArray& path, const QByteArray& bytes)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return "(not there)";
    char note[16]{};
    const ssize_t noted = ::getxattr(path.constData(), "user.kesp.note", note, sizeof note - 1);
    QFile file(QFile::decodeName(path));
    const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
    return std::to_string(st.st_mode & 07777) + (noted > 0 ? std::string(" note ") + note : std::string(" no note"))
           + (same ? " the same bytes" : " other bytes");
}

} // namespace

// Only the bytes tell a change of a file: its mode, an attribute or another
// name given while it is copied moves its change time alone, and the copy
// is made, with the mode and attribute the file has then. A rewrite with
// its time put back, at the start or into a hole the copy has passed,
// still fails the copy as changed. The same for a tree holding the file,
// the file alone, and the single-file copy.
TEST(FileCopyWhileWritten, OnlyAChangeOfTheBytesFailsTheCopy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray big = root + "/Project/big.bin";
    constexpr qint64 length = 8 << 20;
    const QByteArray data(256 << 10, 'b');
    const QByteArray zeros(length - 2 * data.size(), '\0');
    const QByteArray bytes = data + zeros + data;
    struct Case {
        const char* name;
        std::function<bool()> act;  // once the copy holds the last data: past the hole
        const char* kept;           // what the copy kept, when it was made
    };
    const Case cases[] = {
        {"nothing done", [] { return true; }, "420 no note the same bytes"},
        {"its mode changed", [&] { return ::chmod(big.constData(), 0600) == 0; }, "384 no note the same bytes"},
        {"given a user attribute",
         [&] { return ::setxattr(big.constData(), "user.kesp.note", "from", 4, 0) == 0; },
         "420 note from the same bytes"},
        {"given another name", [&] { return ::link(big.constData(), (root + "/other.bin").constData()) == 0; },
         "420 no note the same bytes"},
        {"rewritten at its start, its time put back",
         [&] { return writtenAtKeepingTimes(big, 0, QByteArray(4096, 'Z')); }, nullptr},
        {"written into the hole passed, its time put back",
         [&] { return writtenAtKeepingTimes(big, 1 << 20, QByteArray(4096, 'Z')); }, nullptr},
    };
    const QByteArray to = root + "/copy";
    const struct Way {
        const char* name;
        QByteArray copyOfBig;
        std::function<FileCopy::Failure(const FileCopy::Stop&)> copy;
    } ways[] = {
        {"a tree holding it", to + "/big.bin",
         [&](const FileCopy::Stop& stop) { return FileCopy::tree(root + "/Project", to, stop); }},
        {"the file alone", to, [&](const FileCopy::Stop& stop) { return FileCopy::tree(big, to, stop); }},
        {"the single-file copy", to,
         [&](const FileCopy::Stop& stop) {
             const int error = FileCopy::file(QFile::decodeName(big), QFile::decodeName(to), stop);
             return FileCopy::Failure{error, error != 0 ? QFile::decodeName(big) : QString(), error == EAGAIN};
         }},
    };
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            ASSERT_TRUE(QDir().mkpath(QFile::decodeName(root + "/Project")));
            ASSERT_TRUE(writtenSparse(big, length, data));
            ASSERT_EQ(::chmod(big.constData(), 0644), 0);
            struct stat made {};
            ASSERT_EQ(::lstat(big.constData(), &made), 0);
            ASSERT_LT(made.st_blocks * 512, length) << "this disk keeps no holes";
            // The change must be told by its change time alone.
            TestSupport::waitForTheFileClockToPass(made, root);
            bool acted = false;
            bool past = false;
            const FileCopy::Failure failure = way.copy([&](const QString&) {
                if (!past && lengthOf(way.copyOfBig) == length) {
                    past = true;
                    acted = c.act();
                }
                return false;
            });
            ASSERT_TRUE(acted);
            if (c.kept) {
                EXPECT_EQ(failure.error, 0);
                EXPECT_FALSE(failure.changed);
                EXPECT_EQ(keptOf(way.copyOfBig, bytes), c.kept);
            } else {
                EXPECT_TRUE(failure.changed);
                EXPECT_EQ(failure.error, EAGAIN);
                EXPECT_EQ(QFile::encodeName(failure.at), big);
                EXPECT_EQ(lengthOf(to), -1) << "a failed copy left something";
            }
            ASSERT_TRUE(Platform::Leftover::remove(to) && Platform::Leftover::remove(root + "/Project"));
            ::unlink((root + "/other.bin").constData());
        }
    }
}
