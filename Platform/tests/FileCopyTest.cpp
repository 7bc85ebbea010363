// A tree copy either makes the whole copy, each folder with its source's
// mode, or leaves nothing: the folders it makes keep their owner's rights
// until the whole copy is made, so a copy that fails late is taken back
// whole, read-only folders and all.
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/Leftover.h"
#include "TestSupport/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

using Platform::FileCopy;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

bool setMode(const QString& path, mode_t mode) { return ::chmod(QFile::encodeName(path).constData(), mode) == 0; }

// A folder holding a file, then given a mode that keeps its owner from writing into it.
bool lockedFolder(const QString& path, mode_t mode)
{
    return writeFile(path + QStringLiteral("/inside.txt"), "inside") && setMode(path, mode);
}

} // namespace

// Run as an ordinary user: root passes every folder whatever its mode, and
// would never meet the fault.
TEST(FileCopyTree, AWholeCopyGetsEveryModeAndAFailedOneLeavesNothing)
{
    TestSupport::CaseFolder dir;
    ASSERT_TRUE(dir.isValid());
    const QString work = dir.filePath(QStringLiteral("work"));
    if (!dir.inherited()) {
        ASSERT_TRUE(QDir().mkpath(work));
        if (TestSupport::runsAsRoot()) {
            ASSERT_TRUE(TestSupport::handOver(work, TestSupport::nobody));
            ASSERT_TRUE(TestSupport::letPass(dir.path()));
        }
    }
    const auto said = TestSupport::asOrdinaryUser([&] {
        // Whole: read-only folders inside a read-only folder.
        const QString project = work + QStringLiteral("/Project");
        if (!lockedFolder(project + QStringLiteral("/first"), 0555) || !writeFile(project + QStringLiteral("/notes.txt"), "notes")
            || !lockedFolder(project + QStringLiteral("/second"), 0500) || !setMode(project, 0555))
            return std::string("the sources couldn't be made");
        // Failing at a named pipe between two read-only folders: whichever
        // order the folder is listed in, one of them is copied whole first.
        const QString pipes = work + QStringLiteral("/Pipes");
        if (!lockedFolder(pipes + QStringLiteral("/first"), 0555)
            || ::mkfifo(QFile::encodeName(pipes + QStringLiteral("/pipe")).constData(), 0600) != 0
            || !lockedFolder(pipes + QStringLiteral("/second"), 0555))
            return std::string("the sources couldn't be made");
        const int whole = FileCopy::tree(project, work + QStringLiteral("/Project copy"));
        const int failed = FileCopy::tree(pipes, work + QStringLiteral("/Pipes copy"));
        struct stat left {};
        const bool leftover = ::lstat(QFile::encodeName(work + QStringLiteral("/Pipes copy")).constData(), &left) == 0;
        return std::to_string(whole) + " " + std::to_string(failed) + (leftover ? " left something" : " left nothing");
    });
    ASSERT_TRUE(said.has_value()) << "no ordinary user could be taken on";
    EXPECT_EQ(*said, "0 " + std::to_string(ENOTSUP) + " left nothing");

    const QString copy = work + QStringLiteral("/Project copy");
    EXPECT_EQ(modeOf(copy), 0555u);
    EXPECT_EQ(modeOf(copy + QStringLiteral("/first")), 0555u);
    EXPECT_EQ(modeOf(copy + QStringLiteral("/second")), 0500u);
    QFile notes(copy + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), "notes");
    EXPECT_TRUE(Platform::Leftover::remove(work));
}
