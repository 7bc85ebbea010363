// What the shelf's moves and copies to another disk keep besides the bytes,
// as `mv` and `cp -a` keep it: each file's and folder's access control
// lists and the user's attributes (where a download came from, its tags),
// and the holes of a sparse file. Where the disk cannot hold a list, nobody
// may do more with the copy than with the original. The original lies on
// /dev/shm, a disk apart from the places; smaller disks, or disks without
// lists, are mounted for a thread of the test's own.
#include "ChipJobsDesk.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"

#include "TestSupport/AccessLists.h"
#include "TestSupport/OwnMounts.h"

#include <QCryptographicHash>

#include <iostream>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using ChipMovesKeepTest = ChipJobsDesk;
using TestSupport::attributesOf;
using TestSupport::openAs;

constexpr unsigned kRead = ACL_READ;
constexpr unsigned kWrite = ACL_WRITE;
constexpr unsigned kSearch = ACL_EXECUTE;
// The user a list names, and one a place's list would hand its rights to.
constexpr uid_t kNamed = 4242;
constexpr uid_t kHandedTo = 4243;
// A sparse file's length, and how much of it it holds.
constexpr qint64 kMebibyte = qint64(1) << 20;
constexpr qint64 kSparseLength = 256 * kMebibyte;

// A list of a 0640 file (or a 0750 folder) that lets one more user write:
// the owning group may only read, the mask lets the named user through.
QByteArray namedUserMayWrite(bool folder)
{
    const unsigned search = folder ? kSearch : 0;
    return TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | search},
                                    {ACL_USER, kRead | kWrite | search, kNamed},
                                    {ACL_GROUP_OBJ, kRead | search},
                                    {ACL_MASK, kRead | kWrite | search},
                                    {ACL_OTHER, 0}});
}

mode_t entryMode(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(07777);
}

// What an entry keeps besides its bytes: its mode, lists and attributes.
QString keptBy(const QString& path)
{
    return QString::number(entryMode(path), 8) + u' ' + attributesOf(path).join(u',');
}

// The four entries of the sample, as the item they lie in shows them.
const QStringList kEntries{QStringLiteral("Report.txt"), QStringLiteral("Shared"), QStringLiteral("Shared/report.txt"),
                           QStringLiteral("Shared/plain.txt")};

QStringList keptBelow(const QString& folder)
{
    QStringList kept;
    for (const QString& entry : kEntries)
        kept << entry + u' ' + keptBy(folder + u'/' + entry);
    return kept;
}

// Who may open which entry of the sample, as the owning group's member, the
// user its lists name and the user the place's list would hand rights to:
// "entry user: read, write" with 0 or the error met. Empty where no other
// user can be taken on.
QStringList accessBelow(const QString& folder)
{
    const struct {
        const char* name;
        uid_t user;
        gid_t group;
    } users[] = {
        {"group", TestSupport::nobody, ::getegid()},
        {"named", kNamed, kNamed},
        {"handed", kHandedTo, kHandedTo},
    };
    QStringList access;
    for (const QString& entry : {QStringLiteral("Report.txt"), QStringLiteral("Shared/report.txt"),
                                 QStringLiteral("Shared/plain.txt")}) {
        for (const auto& user : users) {
            const auto read = openAs(user.user, user.group, folder + u'/' + entry, O_RDONLY);
            const auto write = openAs(user.user, user.group, folder + u'/' + entry, O_WRONLY);
            if (!read || !write)
                return {};
            access << QStringLiteral("%1 %2: %3, %4").arg(entry, QString::fromLatin1(user.name)).arg(*read).arg(*write);
        }
    }
    return access;
}

// Lets the owning group's members pass through every folder from the
// run's temporary folder down to `folder`, as TestSupport::letPass lets
// other users: a member is held to a folder's group bits, not its others'.
bool letGroupPass(const QString& folder)
{
    const QString own = QDir::cleanPath(QDir::tempPath());
    for (QString path = QDir::cleanPath(folder); path == own || path.startsWith(own + u'/');
         path = QFileInfo(path).path()) {
        struct stat st {};
        const QByteArray at = QFile::encodeName(path);
        if (::stat(at.constData(), &st) != 0 || ::chmod(at.constData(), (st.st_mode & 07777) | S_IXGRP) != 0)
            return false;
    }
    return true;
}

// Puts every moved item back, as the notch's undo does.
bool putBack(const FileJobResult& result)
{
    bool back = true;
    for (auto it = result.moved.cbegin(); it != result.moved.cend(); ++it)
        back = Platform::NoReplace::move(Platform::FileUrl::path(it.key()), Platform::FileUrl::path(it.value()))
               && back;
    return back;
}

} // namespace

class ChipMovesKeepLists : public ChipMovesKeepTest {
protected:
    void SetUp() override
    {
        ChipMovesKeepTest::SetUp();
        if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure())
            return;
        if (!shmIsAnotherDisk())
            GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
        source = onOtherDisk("-lists");
        // Report.txt, a 0640 file whose list lets the named user write, with
        // two user attributes; the folder Shared with a list, a default list
        // and a tag, holding such a file and a plain one with no list.
        ASSERT_TRUE(TestFiles::write(source + "/Report.txt", "report"));
        ASSERT_TRUE(TestFiles::write(source + "/Shared/report.txt", "shared report"));
        ASSERT_TRUE(TestFiles::write(source + "/Shared/plain.txt", "plain"));
        ASSERT_EQ(::chmod(QFile::encodeName(source + "/Shared/plain.txt").constData(), 0644), 0);
        const int kept = TestSupport::setAttribute(source + "/Report.txt", "user.xdg.origin.url",
                                                   "https://example.org/Report.txt");
        if (kept == ENOTSUP)
            GTEST_SKIP() << "/dev/shm keeps no user attributes here";
        ASSERT_EQ(kept, 0);
        for (const QString& file : {source + "/Report.txt", source + "/Shared/report.txt"}) {
            ASSERT_EQ(TestSupport::setAttribute(file, "user.xdg.tags", "work,2024"), 0);
            ASSERT_EQ(TestSupport::setAttribute(file, TestSupport::accessListName, namedUserMayWrite(false)), 0);
        }
        ASSERT_EQ(TestSupport::setAttribute(source + "/Shared", "user.xdg.tags", "shared"), 0);
        for (const char* list : {TestSupport::accessListName, TestSupport::defaultListName})
            ASSERT_EQ(TestSupport::setAttribute(source + "/Shared", list, namedUserMayWrite(true)), 0);
        original = keptBelow(source);
        ASSERT_TRUE(original.at(0).startsWith(QStringLiteral("Report.txt 660 system.posix_acl_access=")))
            << original.join(u'\n').toStdString();
        // Every place hands rights to one more user on whatever is made in
        // it: a copy must have its original's lists, not the place's.
        const QByteArray handedOn = TestSupport::accessList({{ACL_USER_OBJ, kRead | kWrite | kSearch},
                                                             {ACL_USER, kRead | kWrite | kSearch, kHandedTo},
                                                             {ACL_GROUP_OBJ, kRead | kSearch},
                                                             {ACL_MASK, kRead | kWrite | kSearch},
                                                             {ACL_OTHER, kRead | kSearch}});
        for (const char* place : {"Desktop", "Documents", "Downloads"}) {
            const QString folder = at(QString::fromLatin1(place));
            ASSERT_EQ(TestSupport::setAttribute(folder, TestSupport::defaultListName, handedOn), 0);
        }
        // Other users, and the owning group's members, may pass through
        // to the places and the original.
        if (TestSupport::runsAsRoot()) {
            ASSERT_TRUE(TestSupport::letPass(at("Desktop")));
            ASSERT_TRUE(letGroupPass(at("Desktop")));
        }
        access = accessBelow(source);
    }
    void TearDown() override
    {
        if (!source.isEmpty())
            Platform::Leftover::remove(source);
        ChipMovesKeepTest::TearDown();
    }

    QList<QUrl> sample() const
    {
        return {QUrl::fromLocalFile(source + "/Report.txt"), FileJobPlace::folderUrl(source + "/Shared")};
    }

    QString source;
    QStringList original;  // what the sample's entries keep
    QStringList access;    // who may open them, when other users can be taken on
};

// A move to another disk, its undo and a copy keep every list and user
// attribute: the named user may still write, the owning group still only
// read, and the place's default list hands nothing to its user.
TEST_F(ChipMovesKeepLists, MovesUndoAndCopiesKeepListsAndUserAttributes)
{
    if (access.isEmpty()) {
        std::cout << "[ INFO     ] who may open the files is asked only as root, which can take other users on\n";
    } else {
        for (const QString& file : {QStringLiteral("Report.txt"), QStringLiteral("Shared/report.txt")}) {
            EXPECT_TRUE(access.contains(QStringLiteral("%1 group: 0, %2").arg(file).arg(EACCES)))
                << access.join(u'\n').toStdString();
            EXPECT_TRUE(access.contains(QStringLiteral("%1 named: 0, 0").arg(file)))
                << access.join(u'\n').toStdString();
        }
    }

    const FileJobResult moved = run("move-desktop", sample());
    ASSERT_EQ(moved.files.size(), 2);
    EXPECT_EQ(keptBelow(at("Desktop")), original) << "the move";
    EXPECT_EQ(accessBelow(at("Desktop")), access) << "the move";
    EXPECT_TRUE(putBack(moved));
    EXPECT_EQ(keptBelow(source), original) << "the undo";
    EXPECT_EQ(accessBelow(source), access) << "the undo";

    const FileJobResult copied = run("copy-documents", sample());
    ASSERT_EQ(copied.files.size(), 2);
    EXPECT_EQ(keptBelow(at("Documents")), original) << "the copy";
    EXPECT_EQ(accessBelow(at("Documents")), access) << "the copy";
}

// A disk that holds no lists and no attributes (ramfs) takes the moves and
// copies all the same, without them: each copy's group bits are the owning
// group's own entry (a 0640 file stays 0640, never the mask's 0660), so the
// group may still only read. The user the list named has no rights of its
// own there; nobody gains any. The undo brings back what the copy has.
TEST_F(ChipMovesKeepLists, ADiskWithoutListsGivesNobodyMoreThanTheListDid)
{
    const QString disk = at("Plain");
    ASSERT_TRUE(QDir().mkpath(disk));
    context.places[2].folder = FileJobPlace::folderUrl(disk);
    const QStringList narrowed{"Report.txt 640 ", "Shared 750 ", "Shared/report.txt 640 ", "Shared/plain.txt 644 "};
    const QString why = TestSupport::withOwnDisk("ramfs", "mode=0755", disk, [&] {
        // The copy first: the move's undo brings the original back without its lists.
        for (const QString& job : {QStringLiteral("copy-downloads"), QStringLiteral("move-downloads")}) {
            SCOPED_TRACE(job.toStdString());
            const FileJobResult result = run(job, sample());
            ASSERT_EQ(result.files.size(), 2);
            EXPECT_EQ(keptBelow(disk), narrowed);
            const QStringList access = accessBelow(disk);
            ASSERT_FALSE(access.isEmpty());
            for (const QString& file : {QStringLiteral("Report.txt"), QStringLiteral("Shared/report.txt")}) {
                EXPECT_TRUE(access.contains(QStringLiteral("%1 group: 0, %2").arg(file).arg(EACCES)))
                    << access.join(u'\n').toStdString();
                EXPECT_TRUE(access.contains(QStringLiteral("%1 named: %2, %2").arg(file).arg(EACCES)))
                    << access.join(u'\n').toStdString();
            }
            if (job.startsWith(u"move")) {
                EXPECT_TRUE(putBack(result));
                EXPECT_EQ(keptBelow(source), narrowed) << "the undo";
            } else {
                ASSERT_TRUE(Platform::Leftover::remove(disk + "/Report.txt")
                            && Platform::Leftover::remove(disk + "/Shared"));
            }
        }
    });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// A disk without Unix modes, as a USB stick's vfat is served: every file
// and folder shows the one mode its mount set, any other is refused, and it
// keeps no lists or attributes (a folder served by bindfs so). The shelf's
// copy and move to it are made, each entry with the disk's own mode: nobody
// gets more than the disk gives everything on it.
TEST_F(ChipMovesKeepLists, ADiskWithoutModesTakesMovesAndCopies)
{
    const QString disk = at("Stick");
    const QString backing = at("stick-backing");
    ASSERT_TRUE(QDir().mkpath(disk) && QDir().mkpath(backing));
    context.places[2].folder = FileJobPlace::folderUrl(disk);
    const QStringList given{"Report.txt 755 ", "Shared 755 ", "Shared/report.txt 755 ", "Shared/plain.txt 755 "};
    const QString why = TestSupport::withServedDisk(
        {{"bindfs", "--chmod-deny", "--xattr-none", "--perms=0755", backing, disk}}, disk, [&] {
            for (const QString& job : {QStringLiteral("copy-downloads"), QStringLiteral("move-downloads")}) {
                SCOPED_TRACE(job.toStdString());
                FileJobResult result;
                try {
                    result = run(job, sample());
                } catch (const FileJobError& error) {
                    ADD_FAILURE() << error.message().toStdString();
                    continue;
                }
                EXPECT_EQ(result.files.size(), 2);
                EXPECT_EQ(keptBelow(disk), given);
                EXPECT_EQ(TestFiles::read(disk + "/Shared/report.txt"), "shared report");
                if (job.startsWith(u"move")) {
                    EXPECT_FALSE(QFileInfo::exists(source + "/Report.txt")) << "the original stayed";
                } else {
                    ASSERT_TRUE(Platform::Leftover::remove(disk + "/Report.txt")
                                && Platform::Leftover::remove(disk + "/Shared"));
                }
            }
        });
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}

// A sparse file (a disk image, a virtual machine's disk) of 256 MiB that
// holds 1 MiB moves to another disk, comes back by its undo and is copied,
// each time taking the room of what it holds, not of its length: to a
// 64 MiB memory disk too, where a copy written whole would not fit. Its
// bytes and length stay as they were.
TEST_F(ChipMovesKeepTest, ASparseFileKeepsItsHolesThroughAMoveItsUndoAndACopy)
{
    if (!shmIsAnotherDisk())
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    const QString source = onOtherDisk("-sparse");
    const QString image = source + "/Disk.img";
    {
        ASSERT_TRUE(QDir().mkpath(source));
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray half = TestFiles::noise(kMebibyte / 2);
        ASSERT_EQ(file.write(half), half.size());
        ASSERT_TRUE(file.seek(kSparseLength / 2));
        ASSERT_EQ(file.write(half), half.size());
        ASSERT_TRUE(file.resize(kSparseLength));
    }
    // Its length, whether it takes no more than twice the room of what it
    // holds, and whether its bytes are the original's (a digest of each
    // MiB, or a mark for one of zeros, which is quick to tell).
    const auto digestOf = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        const QByteArray zeros(kMebibyte, '\0');
        for (QByteArray piece = file.read(kMebibyte); !piece.isEmpty(); piece = file.read(kMebibyte))
            digest.addData(piece == zeros ? QByteArray("zeros") : piece);
        return digest.result();
    };
    const QByteArray bytes = digestOf(image);
    const auto kept = [&](const QString& path) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return std::string("(not there)");
        const qint64 room = qint64(st.st_blocks) * 512;
        return std::to_string(st.st_size) + " bytes, "
               + (room <= 2 * kMebibyte ? std::string("its data's room") : std::to_string(room) + " bytes of room")
               + (digestOf(path) == bytes ? ", the same bytes" : ", other bytes");
    };
    const std::string whole = std::to_string(kSparseLength) + " bytes, its data's room, the same bytes";
    ASSERT_EQ(kept(image), whole) << "/dev/shm keeps no holes here";

    const auto throughPlace = [&](const QString& folder) {
        context.places[0].folder = FileJobPlace::folderUrl(folder);
        const auto tried = [&](const QString& job) -> std::optional<FileJobResult> {
            try {
                return run(job, {QUrl::fromLocalFile(image)});
            } catch (const FileJobError& error) {
                ADD_FAILURE() << job.toStdString() << ": " << error.message().toStdString();
                return std::nullopt;
            }
        };
        if (const auto moved = tried("move-desktop")) {
            ASSERT_EQ(moved->files.size(), 1);
            EXPECT_EQ(kept(moved->files.first().toLocalFile()), whole) << "the move";
            EXPECT_TRUE(putBack(*moved));
            EXPECT_EQ(kept(image), whole) << "the undo";
        }
        if (const auto copied = tried("copy-desktop")) {
            ASSERT_EQ(copied->files.size(), 1);
            EXPECT_EQ(kept(copied->files.first().toLocalFile()), whole) << "the copy";
            EXPECT_TRUE(QFile::remove(copied->files.first().toLocalFile()));
        }
    };
    {
        SCOPED_TRACE("a place on the test's own disk");
        throughPlace(at("Desktop"));
    }
    const QString small = at("Small");
    ASSERT_TRUE(QDir().mkpath(small));
    const QString why = TestSupport::withOwnDisk("tmpfs", "size=64m,mode=0755", small, [&] {
        SCOPED_TRACE("a place on a 64 MiB memory disk");
        throughPlace(small);
    });
    Platform::Leftover::remove(source);
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
}
