/*
 * Takes this process's count of bytes read before and after it reads a file of known size, once by
 * "/proc/self" and once by its number. It then asks through an open folder descriptor, and last
 * asks about a child before and after its end. The order matters: each later count of this process
 * is held against an earlier one.
 */
#include "Platform/Files/ProcessReads.h"

#include <QByteArray>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using Platform::ProcessReads;

// What a process reads is counted however it names its folder in /proc, and
// grows by at least the bytes it read.
TEST(ProcessReads, CountsEveryByteReadAndNamesNoProcessThatHasEnded)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const QByteArray bytes(256 * 1024, 'k');
    ASSERT_EQ(file.write(bytes), bytes.size());
    // Without the flush, bytes could still wait in QFile's buffer, and the read through a second
    // descriptor would come short.
    ASSERT_TRUE(file.flush());

    const std::optional<quint64> before = ProcessReads::of(AT_FDCWD, "/proc/self");
    ASSERT_TRUE(before.has_value());
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QByteArray back(bytes.size(), '\0');
    EXPECT_EQ(::read(fd, back.data(), size_t(back.size())), back.size());
    ::close(fd);
    const std::optional<quint64> after = ProcessReads::of(AT_FDCWD, "/proc/" + QByteArray::number(::getpid()));
    ASSERT_TRUE(after.has_value());
    // At least, not exactly: whatever else the process reads between the two counts is added too.
    EXPECT_GE(*after - *before, quint64(bytes.size()));

    // The process's own folder, open, and ".".
    const int own = ::open("/proc/self", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(own, 0);
    const std::optional<quint64> through = ProcessReads::of(own, ".");
    ::close(own);
    ASSERT_TRUE(through.has_value());
    EXPECT_GE(*through, *after);

    // Reaped: its folder is gone.
    QProcess ended;
    // The shell waits for a line on its input, so its folder is there until the test writes one.
    ended.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read -r line")});
    ASSERT_TRUE(ended.waitForStarted());
    const QByteArray folder = "/proc/" + QByteArray::number(ended.processId());
    EXPECT_TRUE(ProcessReads::of(AT_FDCWD, folder).has_value());
    ended.write("end\n");
    ended.closeWriteChannel();
    // A child that has ended but not been waited for keeps its folder in /proc, so the last check
    // has to come after this.
    ASSERT_TRUE(ended.waitForFinished(-1));
    EXPECT_FALSE(ProcessReads::of(AT_FDCWD, folder).has_value());
}
