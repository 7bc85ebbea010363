// A tree copy looks at each file again once its copy is made: a file
// written meanwhile, even in place with its times put back, would give a
// copy that is neither what the file was nor what it is. The copy fails as
// changed, naming that file, and leaves nothing.
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/Leftover.h"
#include "TestSupport/FileClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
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
