// The notch's undo of a move to another disk copies the item back, and the
// copy keeps what the move kept: its access list, the user's attributes and
// the holes of a sparse file. Here the item lies in the test's folder and
// its old place is on /dev/shm, a memory disk, where a hole written out
// would take memory.
#include "Catch/Catcher/JobUndo.h"
#include "Platform/Files/Leftover.h"
#include "TestSupport/AccessLists.h"
#include "TestSupport/QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(JobUndoKeeps, AMoveBetweenDisksComesBackWithItsListAttributesAndHoles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct stat shm {};
    struct stat here {};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(dir.path()).constData(), &here) != 0
        || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "needs /dev/shm on a disk apart from the test's folder";
    const QString shelf = QStringLiteral("/dev/shm/") + QFileInfo(dir.path()).fileName();
    ASSERT_TRUE(QDir().mkpath(shelf));
    const QString moved = dir.filePath(QStringLiteral("Disk.img"));
    const QString old = shelf + QStringLiteral("/Disk.img");

    // 32 MiB long, 64 KiB of it written, readable by the owning group only
    // while its list lets one more user write.
    constexpr qint64 length = qint64(32) << 20;
    const QByteArray written(64 * 1024, 'k');
    {
        QFile file(moved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.seek(length / 2));
        ASSERT_EQ(file.write(written), written.size());
        ASSERT_TRUE(file.resize(length));
    }
    const int kept = TestSupport::setAttribute(moved, "user.xdg.origin.url", "https://example.org/Disk.img");
    if (kept == ENOTSUP)
        GTEST_SKIP() << "the test's folder lies on a disk that keeps no user attributes";
    ASSERT_EQ(kept, 0);
    ASSERT_EQ(TestSupport::setAttribute(moved, TestSupport::accessListName,
                                        TestSupport::accessList({{ACL_USER_OBJ, ACL_READ | ACL_WRITE},
                                                                 {ACL_USER, ACL_READ | ACL_WRITE, 4242},
                                                                 {ACL_GROUP_OBJ, ACL_READ},
                                                                 {ACL_MASK, ACL_READ | ACL_WRITE},
                                                                 {ACL_OTHER, 0}})),
              0);
    const QStringList attributes = TestSupport::attributesOf(moved);
    ASSERT_EQ(attributes.size(), 2);

    const QUrl now = QUrl::fromLocalFile(moved);
    const ToolKit::FileJobResult result(QStringLiteral("Moved"), {}, {now}, {{now, QUrl::fromLocalFile(old)}});
    const Catch::UndoLeft left = Catch::JobUndo::undo(result, {});
    struct stat back {};
    const bool there = ::stat(QFile::encodeName(old).constData(), &back) == 0;
    QFile file(old);
    const bool read = file.open(QIODevice::ReadOnly) && file.seek(length / 2);
    const QByteArray middle = read ? file.read(written.size()) : QByteArray();
    const QStringList attributesBack = TestSupport::attributesOf(old);
    file.close();
    Platform::Leftover::remove(shelf);

    EXPECT_TRUE(left.isEmpty());
    ASSERT_TRUE(there) << "the undo did not put it back";
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_EQ(back.st_size, length);
    EXPECT_LE(qint64(back.st_blocks) * 512, qint64(1) << 20) << "its holes were written out";
    EXPECT_TRUE(middle == written);
    EXPECT_EQ(back.st_mode & 07777, 0660u);
    EXPECT_EQ(attributesBack, attributes);
}
