#include "Platform/Files/SavedFile.h"

#include "TestSupport/FileBytes.h"
#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using Platform::SavedFile;
using TestSupport::writeFile;

namespace {

uid_t ownerOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

} // namespace

// The place the user chose gets every byte, over a file already there (the
// save panel asked about that), and nothing else is left in the folder.
TEST(SavedFile, WritesTheWholeFileAndTakesTheChosenPlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Shot framed.png"));
    QByteArray bytes(2 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    EXPECT_FALSE(SavedFile::write(path, QByteArray("first")).has_value());
    EXPECT_FALSE(SavedFile::write(path, bytes).has_value());
    EXPECT_EQ(TestSupport::readFile(path), bytes);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Shot framed.png")});
}

// A save that fails says why that file could not be written: the system's
// error where the step set one, Qt's own words where it set none, never a
// reason it did not have; what was in the way stays as it was.
TEST(SavedFile, AFailureSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Taken.png")));
    struct Case {
        const char* name;
        QString path;
        int error;
        QString reason;
    };
    const QList<Case> cases = {
        {"a folder that isn't there", folder.filePath(QStringLiteral("missing/x.png")), ENOENT,
         QStringLiteral("The folder “missing” isn't there any more.")},
        {"a name a folder has", folder.filePath(QStringLiteral("Taken.png")), 0,
         QStringLiteral("That couldn't be done (filename refers to a directory).")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto failure = SavedFile::write(each.path, QByteArray("picture"));
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->error, each.error);
        EXPECT_EQ(failure->reason(), each.reason);
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Taken.png"))).isDir());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Taken.png")})
        << "no temporary file is left behind";
}

// A disk that fills while the file is written: a save that came short is
// never given the name, small or large, and the reason is the disk's. (A
// small file is held in memory until the last step, where a short write
// would otherwise pass unnoticed.)
TEST(SavedFile, AShortWriteIsNeverSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Shot.png"));
    for (const qsizetype size : {qsizetype(100), qsizetype(64) << 10}) {
        SCOPED_TRACE(size);
        const QByteArray bytes(size, 'x');
        std::optional<SavedFile::Failure> failure;
        {
            const TestSupport::FilesStaySmall small;
            ASSERT_TRUE(small.set());
            failure = SavedFile::write(path, bytes);
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->error, EFBIG);
        EXPECT_EQ(failure->reason(), QStringLiteral("The file is too large for that disk."));
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << "nothing is left, neither the file nor its temporary";
    }
}

// An error number gives its plain sentence; the words of a failure with none
// become a sentence of ours;
// words that say nothing give the plain sentence for "couldn't".
TEST(SavedFile, TheReasonInWords)
{
    struct Case {
        SavedFile::Failure failure;
        QString reason;
    };
    const QList<Case> cases = {
        {{ENOSPC, QStringLiteral("No space left on device")}, QStringLiteral("There isn't enough space on the disk for that.")},
        {{0, QStringLiteral("Filename refers to a directory")},
         QStringLiteral("That couldn't be done (filename refers to a directory).")},
        {{0, QStringLiteral("Unknown error")}, QStringLiteral("That couldn't be done.")},
        {{0, QStringLiteral("  ")}, QStringLiteral("That couldn't be done.")},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.failure.words.toStdString());
        EXPECT_EQ(each.failure.reason(), each.reason);
    }
}

// A shared folder with the sticky bit, as /tmp is: another user may put a
// link there under the name a save is about to take. The save never writes
// through such a link, neither to a file that is there (which it would
// replace) nor to one that is not (which it would make: a start-up entry,
// say); a link of the user's own or of the folder's owner is followed as
// ever. A new name there becomes the user's file, and a save that fails
// leaves nothing under it; another user's file there stays as it is.
TEST(SavedFile, NeverWritesThroughALinkAnotherUserPutInASharedFolder)
{
    if (!TestSupport::runsAsRoot())
        GTEST_SKIP() << "needs root to act as two other users: one puts the link, one saves";
    const uid_t saver = TestSupport::nobody;
    const uid_t other = TestSupport::nobody - 1;
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString home = folder.filePath(QStringLiteral("home"));
    const QString shared = folder.filePath(QStringLiteral("shared"));
    const QString refused = QStringLiteral("That name is a link another user made in a shared folder, so it wasn't followed.");
    struct Case {
        const char* what;
        QString name;     // in the shared folder
        uid_t linkOwner;  // the link's
        QString target;   // where the link points, in the saver's home
        bool followed;
    };
    const QList<Case> cases = {
        {"another user's link to a file of the saver's", QStringLiteral("out.png"), other, QStringLiteral("notes.txt"), false},
        {"another user's link to where nothing is yet", QStringLiteral("planted.desktop"), other,
         QStringLiteral(".config/autostart/planted.desktop"), false},
        {"the saver's own link", QStringLiteral("mine.png"), saver, QStringLiteral("mine.png"), true},
        {"the folder owner's link", QStringLiteral("owners.png"), ::geteuid(), QStringLiteral("owners.png"), true},
    };
    if (!folder.inherited()) {
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/autostart")));
        ASSERT_TRUE(writeFile(home + QStringLiteral("/notes.txt"), "my notes"));
        ASSERT_TRUE(TestSupport::handOver(home, saver));
        ASSERT_EQ(::chmod(QFile::encodeName(home).constData(), 0700), 0);
        ASSERT_TRUE(QDir().mkpath(shared));
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        for (const Case& each : cases) {
            const QByteArray link = QFile::encodeName(shared + u'/' + each.name);
            ASSERT_EQ(::symlink(QFile::encodeName(home + u'/' + each.target).constData(), link.constData()), 0);
            ASSERT_EQ(::lchown(link.constData(), each.linkOwner, each.linkOwner), 0);
        }
        ASSERT_TRUE(writeFile(shared + QStringLiteral("/theirs.png"), "their picture"));
        ASSERT_EQ(::chown(QFile::encodeName(shared + QStringLiteral("/theirs.png")).constData(), other, other), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(shared + QStringLiteral("/theirs.png")).constData(), 0666), 0);
        ASSERT_TRUE(TestSupport::letPass(folder.path()));
    }

    const auto said = TestSupport::asOrdinaryUser(
        [&] {
            std::string answer;
            const auto tell = [&](const std::string& what, const std::optional<SavedFile::Failure>& failure) {
                answer += what + ": " + (failure ? failure->reason().toStdString() : std::string("saved")) + "\n";
            };
            for (const Case& each : cases)
                tell(each.what, SavedFile::write(shared + u'/' + each.name, "new picture"));
            tell("a new name", SavedFile::write(shared + QStringLiteral("/new.png"), "new picture"));
            tell("another user's file", SavedFile::write(shared + QStringLiteral("/theirs.png"), "new picture"));
            const TestSupport::FilesStaySmall small;
            tell("a save the disk cannot take", SavedFile::write(shared + QStringLiteral("/full.png"), QByteArray(100, 'x')));
            return answer;
        },
        saver);
    ASSERT_TRUE(said.has_value()) << "no other user could be taken on";
    std::string expected;
    for (const Case& each : cases)
        expected += std::string(each.what) + ": " + (each.followed ? std::string("saved") : refused.toStdString()) + "\n";
    expected += "a new name: saved\n";
    expected += "another user's file: You don't have permission to do that there.\n";
    expected += "a save the disk cannot take: The file is too large for that disk.\n";
    EXPECT_EQ(*said, expected);

    EXPECT_EQ(TestSupport::readFile(home + QStringLiteral("/notes.txt")), "my notes");
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/autostart/planted.desktop")));
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_TRUE(QFileInfo(shared + u'/' + each.name).isSymLink()) << "the link itself stays";
        if (each.followed) {
            EXPECT_EQ(TestSupport::readFile(home + u'/' + each.target), "new picture");
        }
    }
    EXPECT_EQ(TestSupport::readFile(shared + QStringLiteral("/new.png")), "new picture");
    EXPECT_EQ(ownerOf(shared + QStringLiteral("/new.png")), saver);
    EXPECT_EQ(TestSupport::readFile(shared + QStringLiteral("/theirs.png")), "their picture");
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/full.png"))) << "a failed save leaves no empty file";
    QStringList names = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    EXPECT_EQ(names, (QStringList{"mine.png", "new.png", "out.png", "owners.png", "planted.desktop", "theirs.png"}))
        << "no temporary file is left behind";
}
