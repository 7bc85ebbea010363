#include "Platform/Files/SavedFile.h"

#include "TestSupport/FilesStaySmall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using Platform::SavedFile;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    EXPECT_EQ(contentsOf(path), bytes);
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
         QStringLiteral("The file isn't there any more.")},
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
