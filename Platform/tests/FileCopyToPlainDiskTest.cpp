// A disk without Unix modes (a USB stick's vfat) gives every file and
// folder the one mode its mount set and refuses another, and keeps no lists
// or attributes. Copies and moves to it keep what it can hold and are made:
// a copy there gives nobody more than the disk gives everything on it.
//
// Two such disks of the test's own, each seen by its thread alone: a vfat
// disk image (mkfs.vfat) served by fusefat, which has no modes at all
// (ENOSYS), and a folder served by bindfs as the kernel's vfat serves a
// stick: one mode for all, any other refused (EPERM), no attributes.
#include "Platform/Files/DiskMove.h"
#include "Platform/Files/FileCopy.h"
#include "Platform/Files/Landed.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "TestSupport/OwnMounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using Platform::FileCopy;

namespace {

bool madeWithMode(const QString& path, const QByteArray& bytes, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
           && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

mode_t modeAt(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

QByteArray bytesAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// What the copy `to` of the original tree below `from` holds, against the
// original: an entry missing, other bytes, or a mode that gives someone
// more than the disk gives a file or folder of its own (`fileMode`,
// `folderMode`). Empty when the copy is right.
std::string wrongIn(const QString& from, const QString& to, mode_t fileMode, mode_t folderMode)
{
    std::string wrong;
    const QStringList names{QString(), "secret.txt", "readonly.txt", "Private", "Private/note.txt"};
    for (const QString& name : names) {
        const QString original = name.isEmpty() ? from : from + u'/' + name;
        const QString copy = name.isEmpty() ? to : to + u'/' + name;
        const bool folder = QFileInfo(original).isDir();
        if (!QFileInfo::exists(copy)) {
            wrong += name.toStdString() + " missing; ";
            continue;
        }
        if (!folder && bytesAt(copy) != bytesAt(original))
            wrong += name.toStdString() + " other bytes; ";
        if ((modeAt(copy) & ~(folder ? folderMode : fileMode)) != 0)
            wrong += name.toStdString() + " wider than the disk; ";
    }
    return wrong;
}

// Moves `from` to `to` on another disk, its partial noted in `journal`:
// 0, or the error.
int moved(const QString& from, const QString& to, const QString& journal)
{
    Platform::DiskMove move(from, QFileInfo(to).path(), journal);
    const Platform::DiskMove::Outcome copied = move.copy();
    if (copied.cause != Platform::DiskMove::Cause::none)
        return copied.error != 0 ? copied.error : EBUSY;
    if (!Platform::NoReplace::rename(move.copyPath(), to))
        return errno;
    const Platform::DiskMove::Outcome finished = move.finish(to);
    return finished.cause == Platform::DiskMove::Cause::none ? 0 : finished.error != 0 ? finished.error : EBUSY;
}

} // namespace

TEST(FileCopyToPlainDisk, CopiesAndMovesKeepWhatTheDiskHoldsAndAreMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("stick.img"));
    const QString backing = dir.filePath(QStringLiteral("backing"));
    const QString disk = dir.filePath(QStringLiteral("Stick"));
    const QString journal = dir.filePath(QStringLiteral("state/journal"));
    ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(backing));
    {
        QFile made(image);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.resize(32 << 20));
    }
    const struct {
        const char* name;
        std::vector<QStringList> serve;
        // fusefat loses what a folder holds when it renames the folder, as
        // a move's last step does: such a move fails (below).
        bool movesFolders;
    } disks[] = {
        {"vfat served by fusefat", {{"mkfs.vfat", image}, {"fusefat", "-o", "rw+", image, disk}}, false},
        {"one mode for all, any other refused",
         {{"bindfs", "--chmod-deny", "--xattr-none", "--perms=0755", backing, disk}}, true},
    };
    int made = 0;
    QStringList unmade;  // why a disk could not be made
    for (const auto& d : disks) {
        SCOPED_TRACE(d.name);
        const QString source = dir.filePath(QStringLiteral("Source"));
        const QString project = source + QStringLiteral("/Project");
        const QString report = source + QStringLiteral("/Report.txt");
        ASSERT_TRUE(madeWithMode(project + QStringLiteral("/secret.txt"), "secret", 0600));
        ASSERT_EQ(::setxattr(QFile::encodeName(project + QStringLiteral("/secret.txt")).constData(),
                             "user.xdg.origin.url", "https://example.org/", 20, 0),
                  0);
        ASSERT_TRUE(madeWithMode(project + QStringLiteral("/readonly.txt"), "read only", 0444));
        ASSERT_TRUE(madeWithMode(project + QStringLiteral("/Private/note.txt"), "note", 0644));
        ASSERT_EQ(::chmod(QFile::encodeName(project + QStringLiteral("/Private")).constData(), 0700), 0);
        ASSERT_TRUE(madeWithMode(report, "report", 0600));
        const QString why = TestSupport::withServedDisk(d.serve, disk, [&] {
            SCOPED_TRACE(d.name);  // the trace above is the test's thread's alone
            // What the disk gives a file and a folder of its own.
            QFile probe(disk + QStringLiteral("/probe.txt"));
            ASSERT_TRUE(probe.open(QIODevice::WriteOnly));
            probe.close();
            ASSERT_TRUE(QDir().mkdir(disk + QStringLiteral("/Probe")));
            const mode_t fileMode = modeAt(disk + QStringLiteral("/probe.txt"));
            const mode_t folderMode = modeAt(disk + QStringLiteral("/Probe"));

            const FileCopy::Failure tree =
                FileCopy::tree(QFile::encodeName(project), QFile::encodeName(disk + QStringLiteral("/Project")), {});
            EXPECT_EQ(tree.error, 0) << tree.at.toStdString();
            EXPECT_EQ(wrongIn(project, disk + QStringLiteral("/Project"), fileMode, folderMode), "");

            const int file = FileCopy::file(report, disk + QStringLiteral("/Report copy.txt"));
            EXPECT_EQ(file, 0) << std::strerror(file);
            EXPECT_EQ(bytesAt(disk + QStringLiteral("/Report copy.txt")).toStdString(), "report");
            EXPECT_EQ(modeAt(disk + QStringLiteral("/Report copy.txt")) & ~fileMode, 0u);

            const int movedFile = moved(report, disk + QStringLiteral("/Report.txt"), journal);
            EXPECT_EQ(movedFile, 0) << std::strerror(movedFile);
            EXPECT_EQ(bytesAt(disk + QStringLiteral("/Report.txt")).toStdString(), "report");
            EXPECT_FALSE(QFileInfo::exists(report)) << "the original stayed";

            if (!d.movesFolders)
                return;
            const QString kept = dir.filePath(QStringLiteral("Kept"));
            ASSERT_EQ(FileCopy::tree(project, kept), 0);
            const int movedTree = moved(project, disk + QStringLiteral("/Moved"), journal);
            EXPECT_EQ(movedTree, 0) << std::strerror(movedTree);
            EXPECT_EQ(wrongIn(kept, disk + QStringLiteral("/Moved"), fileMode, folderMode), "");
            EXPECT_FALSE(QFileInfo::exists(project)) << "the original stayed";
            ASSERT_TRUE(Platform::Leftover::remove(kept));
        });
        if (!why.isEmpty())
            unmade << QStringLiteral("%1: %2").arg(QString::fromLatin1(d.name), why);
        else
            ++made;
        ASSERT_TRUE(Platform::Leftover::remove(source));
        ASSERT_TRUE(Platform::Leftover::remove(backing) && QDir().mkpath(backing));
    }
    if (made == 0)
        GTEST_SKIP() << unmade.join(QStringLiteral("; ")).toStdString();
    for (const QString& why : unmade)
        std::cout << "[ INFO     ] " << why.toStdString() << " (not tried)\n";
}

// fusefat keeps a renamed folder but loses what it holds, without an error,
// and a move or a copy to another disk is written under a hidden name and
// then named. What lies under the final name is looked at (Landed) before
// anything is taken from the original or a copy is told made: a folder's
// move there fails, by the shelf's steps and by NoReplace::move alike, the
// original whole and nothing left on the disk, and its copy is found lost.
// A file, which the disk keeps through a rename, still moves and copies.
TEST(FileCopyToPlainDisk, AFolderTheDiskLosesOnItsRenameIsNotMovedOrCopiedAndAFileIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString image = dir.filePath(QStringLiteral("stick.img"));
    const QString disk = dir.filePath(QStringLiteral("Stick"));
    const QString journal = dir.filePath(QStringLiteral("state/journal"));
    const QString project = dir.filePath(QStringLiteral("Source/Project"));
    const QString report = dir.filePath(QStringLiteral("Source/Report.txt"));
    ASSERT_TRUE(QDir().mkpath(disk));
    {
        QFile made(image);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.resize(32 << 20));
    }
    ASSERT_TRUE(madeWithMode(project + QStringLiteral("/secret.txt"), "secret", 0600));
    ASSERT_TRUE(madeWithMode(project + QStringLiteral("/readonly.txt"), "read only", 0444));
    ASSERT_TRUE(madeWithMode(project + QStringLiteral("/Private/note.txt"), "note", 0644));
    const QString kept = dir.filePath(QStringLiteral("Kept"));
    ASSERT_EQ(FileCopy::tree(project, kept), 0);
    const auto onDisk = [&] {
        return QDir(disk)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(u',')
            .toStdString();
    };
    const struct {
        const char* how;
        std::function<int(const QString& from, const QString& to)> move;
    } moves[] = {
        {"copied, named, finished", [&](const QString& from, const QString& to) { return moved(from, to, journal); }},
        {"NoReplace::move",
         [](const QString& from, const QString& to) { return Platform::NoReplace::move(from, to) ? 0 : errno; }},
    };
    const QString why = TestSupport::withServedDisk(
        {{"mkfs.vfat", image}, {"fusefat", "-o", "rw+", image, disk}}, disk, [&] {
            const QString to = disk + QStringLiteral("/Placed");
            for (const auto& m : moves) {
                SCOPED_TRACE(m.how);
                ASSERT_TRUE(Platform::Leftover::remove(project));
                ASSERT_EQ(FileCopy::tree(kept, project), 0);
                EXPECT_NE(m.move(project, to), 0) << "the folder was told moved";
                EXPECT_EQ(wrongIn(kept, project, 07777, 07777), "") << "the original";
                EXPECT_EQ(onDisk(), "") << "left on the disk";

                ASSERT_TRUE(madeWithMode(report, "report", 0600));
                const int movedFile = m.move(report, to);
                EXPECT_EQ(movedFile, 0) << std::strerror(movedFile);
                EXPECT_EQ(bytesAt(to).toStdString(), "report");
                EXPECT_FALSE(QFileInfo::exists(report)) << "the original stayed";
                ASSERT_TRUE(QFile::remove(to));
            }

            // Copied as the shelf copies: under a hidden name, then named.
            ASSERT_TRUE(madeWithMode(report, "report", 0600));
            const struct {
                QString item;
                std::string lost;  // the entry found lost, below the item
            } copies[] = {{project, "Private"}, {report, "(none)"}};
            for (const auto& c : copies) {
                SCOPED_TRACE(c.item.toStdString());
                const QString hidden = disk + QStringLiteral("/.copy");
                std::vector<FileCopy::Taken> taken;
                const FileCopy::Failure failure =
                    FileCopy::tree(QFile::encodeName(c.item), QFile::encodeName(hidden), {}, &taken);
                ASSERT_EQ(failure.error, 0) << failure.at.toStdString();
                ASSERT_TRUE(Platform::NoReplace::rename(hidden, to));
                const std::optional<Platform::Landed::Lost> lost = Platform::Landed::check(QFile::encodeName(to), taken);
                EXPECT_EQ(lost ? QDir(c.item).relativeFilePath(lost->at).toStdString() : "(none)", c.lost);
                EXPECT_EQ(lost ? lost->error : 0, 0) << (lost ? std::strerror(lost->error) : "");
                if (!lost) {
                    EXPECT_EQ(bytesAt(to).toStdString(), "report");
                }
                ASSERT_TRUE(Platform::Leftover::remove(to));
            }
        });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}
