// Copying one open file into another: from where it stands or from its
// start, asking a stop after each piece, and telling a fault of the side read
// from apart from one of the copy.
#include "Platform/Files/Descriptor.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Platform::Descriptor;
using Fault = Platform::Descriptor::Copied::Fault;

namespace {

// Several pieces' worth of bytes that differ from place to place.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131) >> 3);
    return bytes;
}

class DescriptorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        for (const int fd : opened)
            ::close(fd);
    }

    int open(const QString& name, int flags)
    {
        const int fd = ::open(QFile::encodeName(dir.filePath(name)).constData(), flags | O_CLOEXEC, 0600);
        if (fd >= 0)
            opened.push_back(fd);
        return fd;
    }
    // A file holding the bytes, opened for reading at its start.
    int source(const QByteArray& bytes)
    {
        QFile file(dir.filePath(QStringLiteral("source")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return -1;
        file.close();
        return open(QStringLiteral("source"), O_RDONLY);
    }
    int target() { return open(QStringLiteral("copy"), O_WRONLY | O_CREAT | O_TRUNC); }
    // `from` holding the bytes, `to` a new empty file.
    void openBoth(const QByteArray& bytes)
    {
        from = source(bytes);
        to = target();
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
    }
    QByteArray copied() const
    {
        QFile file(dir.filePath(QStringLiteral("copy")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no copy)");
    }

    QTemporaryDir dir;
    std::vector<int> opened;
    int from = -1;
    int to = -1;
};

} // namespace

TEST_F(DescriptorTest, CopyRestTakesWhatIsLeftFromWhereTheFileStands)
{
    const QByteArray bytes = pattern(1 << 20);
    ASSERT_NO_FATAL_FAILURE(openBoth(bytes));
    ASSERT_EQ(::lseek(from, 1000, SEEK_SET), 1000);
    int asked = 0;
    const Descriptor::Copied outcome = Descriptor::copyRest(from, to, [&] { return ++asked < 0; });
    EXPECT_EQ(outcome.fault, Fault::none);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_TRUE(copied() == bytes.mid(1000)) << "the copy is not what was left of the file";
    EXPECT_GT(asked, 1) << "the stop was not asked between the pieces of a large file";
}

TEST_F(DescriptorTest, CopyAllTakesTheWholeFileAndLeavesWhereItStandsAlone)
{
    const QByteArray bytes = pattern((1 << 19) + 17);
    ASSERT_NO_FATAL_FAILURE(openBoth(bytes));
    ASSERT_EQ(::lseek(from, 5, SEEK_SET), 5);
    EXPECT_EQ(Descriptor::copyAll(from, to), 0);
    EXPECT_TRUE(copied() == bytes);
    EXPECT_EQ(::lseek(from, 0, SEEK_CUR), 5);
}

TEST_F(DescriptorTest, AStoppedCopyEndsAfterThePieceItWrote)
{
    const QByteArray bytes = pattern(1 << 20);
    ASSERT_NO_FATAL_FAILURE(openBoth(bytes));
    int asked = 0;
    const Descriptor::Copied outcome = Descriptor::copyRest(from, to, [&] { return ++asked == 2; });
    EXPECT_EQ(outcome.fault, Fault::stopped);
    EXPECT_EQ(outcome.error, ECANCELED);
    EXPECT_EQ(asked, 2);
    const QByteArray part = copied();
    EXPECT_GT(part.size(), 0);
    EXPECT_LT(part.size(), bytes.size());
    EXPECT_TRUE(part == bytes.left(part.size()));
}

// Each side's fault is told against that side, with the system's error.
TEST_F(DescriptorTest, AFaultIsToldAgainstTheSideItLiesOn)
{
    ASSERT_NO_FATAL_FAILURE(openBoth(pattern(4096)));
    const int folder = open(QString(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const struct {
        const char* name;
        int readFrom;
        int writeTo;
        Fault fault;
        int error;
    } cases[] = {
        {"a folder to read from", folder, to, Fault::reading, EISDIR},
        {"a file open only for writing to read from", to, from, Fault::reading, EBADF},
        {"a file open only for reading to write to", from, from, Fault::writing, EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::lseek(from, 0, SEEK_SET), 0);
        const Descriptor::Copied rest = Descriptor::copyRest(c.readFrom, c.writeTo);
        EXPECT_EQ(rest.fault, c.fault);
        EXPECT_EQ(rest.error, c.error);
        EXPECT_EQ(Descriptor::copyAll(c.readFrom, c.writeTo), c.error);
    }
}

// A sparse file's holes stay holes in the copy, before, between and after
// what it holds: the copy takes the room of its data, not of its length,
// and reads the same, also when copied from a place inside it. The stop is
// still asked between the pieces of what it holds.
TEST_F(DescriptorTest, CopyRestKeepsTheHolesOfASparseFile)
{
    constexpr qint64 kMiB = qint64(1) << 20;
    constexpr qint64 length = 64 * kMiB;
    const QByteArray first = pattern(300 * 1024);
    const QByteArray second = pattern(200 * 1024).toBase64().left(200 * 1024);
    {
        QFile file(dir.filePath(QStringLiteral("source")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.seek(3 * kMiB));
        ASSERT_EQ(file.write(first), first.size());
        ASSERT_TRUE(file.seek(40 * kMiB));
        ASSERT_EQ(file.write(second), second.size());
        ASSERT_TRUE(file.resize(length));
    }
    const auto roomOf = [](int fd) {
        struct stat st {};
        return ::fstat(fd, &st) == 0 ? qint64(st.st_blocks) * 512 : qint64(-1);
    };
    from = open(QStringLiteral("source"), O_RDONLY);
    ASSERT_GE(from, 0);
    if (roomOf(from) >= length / 2)
        GTEST_SKIP() << "the test's folder lies on a disk that keeps no holes";
    QByteArray whole(length, '\0');
    whole.replace(3 * kMiB, first.size(), first);
    whole.replace(40 * kMiB, second.size(), second);

    for (const qint64 start : {qint64(0), 3 * kMiB + 1000, 50 * kMiB}) {
        SCOPED_TRACE(start);
        if (to < 0)
            to = target();
        ASSERT_GE(to, 0);
        ASSERT_EQ(::ftruncate(to, 0), 0);
        ASSERT_EQ(::lseek(to, 0, SEEK_SET), 0);
        ASSERT_EQ(::lseek(from, start, SEEK_SET), start);
        int asked = 0;
        const Descriptor::Copied outcome = Descriptor::copyRest(from, to, [&] { return ++asked < 0; });
        EXPECT_EQ(outcome.fault, Fault::none);
        EXPECT_EQ(outcome.error, 0);
        EXPECT_EQ(::lseek(to, 0, SEEK_CUR), length - start) << "the copy does not stand at its end";
        EXPECT_LE(roomOf(to), 2 * kMiB) << "the copy takes the room of its whole length";
        EXPECT_TRUE(copied() == whole.mid(start)) << "the copy is not what was left of the file";
        if (start == 0) {
            EXPECT_GT(asked, 1) << "the stop was not asked between the pieces of what the file holds";
        }
    }
}
