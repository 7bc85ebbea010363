/*
 * Sets up files, folders, pipes and links in a temporary folder and checks how each is classified,
 * read and opened. Calls that could wait forever on a pipe or a device run under a bound of 20
 * seconds and leave their result in shared memory. The other tests look at how much memory a read
 * holds, and at whether an opened file can still be reached once its name leads elsewhere.
 */
#include "Platform/Files/RegularFile.h"
#include "TestSupport/BoundedRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using Platform::RegularFile;
using namespace std::chrono_literals;

TEST(RegularFile, KindsAreTakenAfterLinksAndOnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("twelve bytes");
    out.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    // Nobody writes to this pipe, so a plain blocking open for reading would never return. Its
    // name ends like a picture's, so the name can't give the kind away.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString toFile = dir.filePath(QStringLiteral("to-file.txt"));
    const QString toZero = dir.filePath(QStringLiteral("zero.png"));
    const QString toNothing = dir.filePath(QStringLiteral("nothing.png"));
    ASSERT_TRUE(QFile::link(file, toFile));
    // /dev/zero has no end: a read that followed this link until the end of the file would not
    // stop.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), toNothing));

    const struct {
        QString path;
        RegularFile::Kind kind;
        std::optional<QByteArray> bytes;
    } cases[] = {
        {file, RegularFile::Kind::regular, QByteArray("twelve bytes")},
        {toFile, RegularFile::Kind::regular, QByteArray("twelve bytes")},
        {pipe, RegularFile::Kind::special, std::nullopt},
        {toZero, RegularFile::Kind::special, std::nullopt},
        {toNothing, RegularFile::Kind::missing, std::nullopt},
        {dir.path() + u'/', RegularFile::Kind::folder, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(RegularFile::kind(c.path), c.kind);
        // The lambda shares this result and copies the path, so a call still running after the
        // bound would not write into a variable that is gone.
        auto bytes = std::make_shared<std::optional<QByteArray>>();
        ASSERT_TRUE(TestSupport::endsWithin(20s, [bytes, path = c.path] { *bytes = RegularFile::read(path); }));
        EXPECT_EQ(*bytes, c.bytes);
    }
}

TEST(RegularFile, AReadHoldsNoMoreThanTheFile)
{
    // A buffer grown to the next power of two would take almost twice the
    // memory a large document needs.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("large.bin"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QByteArray bytes(3 * 1024 * 1024 + 17, 'x');
    ASSERT_EQ(out.write(bytes), bytes.size());
    out.close();
    const auto read = RegularFile::read(file);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, bytes);
    // The file has 3145745 bytes and the limit is 4096 more, 3149841; a buffer rounded up to
    // 4194304 would fail.
    EXPECT_LT(read->capacity(), bytes.size() + 4096);
}

TEST(RegularFile, OpenedForReadingOnlyWhenRegular)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("abc");
    out.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const int fd = RegularFile::openForReading(file);
    ASSERT_GE(fd, 0);
    // Four zeroed bytes for a read of three: the last one stays as the terminator that
    // EXPECT_STREQ needs.
    char got[4] = {};
    EXPECT_EQ(::read(fd, got, 3), 3);
    EXPECT_STREQ(got, "abc");
    ::close(fd);
    for (const QString& path : {pipe, dir.path(), dir.filePath(QStringLiteral("gone"))}) {
        SCOPED_TRACE(path.toStdString());
        // Starts at 0, not at the expected -1, so a result that was never stored can't pass.
        auto result = std::make_shared<int>(0);
        ASSERT_TRUE(TestSupport::endsWithin(20s, [result, path] { *result = RegularFile::openForReading(path); }));
        EXPECT_EQ(*result, -1);
    }
}

// Read again through its descriptor, a file is the one that was opened even
// after its name went to another; a name that leads to nothing readable
// gives way to the file's own.
TEST(RegularFile, AReadableNameLeadsToTheOpenedFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    const QString other = dir.filePath(QStringLiteral("b.txt"));
    for (const auto& [path, bytes] : {std::pair{file, QByteArray("opened")}, std::pair{other, QByteArray("swapped in")}}) {
        // Each file is closed as its turn of the loop ends, so its bytes are written out before
        // the file is opened below.
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    const int fd = RegularFile::openForReading(file);
    ASSERT_GE(fd, 0);
    // The rename puts the second file in place of the first. The first has no name left, but it
    // lives on while fd is open.
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
    const QString name = RegularFile::readableName(fd, file);
    EXPECT_NE(name, file);
    QFile again(name);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // "swapped in" here would mean that the old path had been followed again.
    EXPECT_EQ(again.readAll(), QByteArray("opened"));
    ::close(fd);
    // Nothing may open a file between the close and this call: a new descriptor takes the lowest
    // free number, which could be this one, and fd would then stand for another open file.
    EXPECT_EQ(RegularFile::readableName(fd, file), file) << "a closed descriptor has no name to read by";
}
