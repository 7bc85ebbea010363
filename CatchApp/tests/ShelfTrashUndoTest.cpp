// The shelf's "Move to Trash" undone from the island: the file comes back
// through the bin, and the bin keeps no record of a file it no longer holds.
// A copy undone goes to the bin, whatever its name.
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobUndo.h"
#include "Holdra/HoldraTool.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/Leftover.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/OpenFolder.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

class ShelfTrashUndo : public ::testing::Test {
protected:
    // By the bytes of its names: one that is not UTF-8 is out of QDir's reach.
    void TearDown() override { Platform::Leftover::remove(bin()); }

    static QString bin() { return QDir::homePath() + QStringLiteral("/.local/share/Trash"); }
    static QStringList under(const QString& part)
    {
        return QDir(bin() + u'/' + part).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QUrl make(const QString& name)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("shelf");
        return QUrl::fromLocalFile(file.fileName());
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(ShelfTrashUndo, UndoLeavesNeitherTheFileNorItsRecordInTheBin)
{
    const QList<QUrl> files{make(QStringLiteral("Report 100%.txt")), make(QStringLiteral("Grüße.txt"))};
    const Catch::JobFootprint footprint = Catch::JobFootprint::take(files);
    const ToolKit::FileJobResult result = Holdra::HoldraTool::runFileJob(QStringLiteral("trash"), files);
    ASSERT_EQ(under(QStringLiteral("files")).size(), 2);
    ASSERT_EQ(under(QStringLiteral("info")).size(), 2);

    EXPECT_EQ(Catch::JobUndo::undo(result, footprint).all(), QList<QUrl>());
    for (const QUrl& file : files)
        EXPECT_TRUE(QFile::exists(file.toLocalFile())) << file.toLocalFile().toStdString();
    EXPECT_EQ(under(QStringLiteral("files")), QStringList());
    EXPECT_EQ(under(QStringLiteral("info")), QStringList());
}

TEST_F(ShelfTrashUndo, AnOldPlaceTakenAgainKeepsTheFileAndItsRecordInTheBin)
{
    const QList<QUrl> files{make(QStringLiteral("Notes.txt"))};
    const Catch::JobFootprint footprint = Catch::JobFootprint::take(files);
    const ToolKit::FileJobResult result = Holdra::HoldraTool::runFileJob(QStringLiteral("trash"), files);
    make(QStringLiteral("Notes.txt"));  // something new stands there now
    const QList<QUrl> left = Catch::JobUndo::undo(result, footprint).stuck;
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(under(QStringLiteral("files")), QStringList{QStringLiteral("Notes.txt")});
    EXPECT_EQ(under(QStringLiteral("info")), QStringList{QStringLiteral("Notes.txt.trashinfo")});
}

// The shelf's copy of an item whose own name is not UTF-8, undone: the copy is
// taken by the bytes its URL holds and goes to the bin under its own name,
// nothing is said to be left, and the original stays. A file and a folder.
TEST_F(ShelfTrashUndo, TheCopyOfAnItemWhoseNameIsNotUtf8GoesToTheBin)
{
    const QByteArray here = QFile::encodeName(folder.path());
    const QByteArray documents = QFile::encodeName(Platform::Paths::documents());
    const auto namesIn = [](const QByteArray& path) {
        std::vector<QByteArray> names;
        Platform::OpenFolder::path(path).names(names);
        return names;
    };
    for (const QByteArray& name : {QByteArray("\xff.txt"), QByteArray("bo\xe9x")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray original = here + '/' + name;
        if (name.endsWith(".txt")) {
            const int fd = ::open(original.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "copied", 6), 6);
            ::close(fd);
        } else {
            ASSERT_EQ(::mkdir(original.constData(), 0755), 0);
        }
        const QList<QUrl> files{Platform::FileUrl::of(original)};
        ASSERT_NE(QFile::encodeName(files.first().toLocalFile()), original) << "the URL's text must lose the name";
        const Catch::JobFootprint footprint = Catch::JobFootprint::take(files);
        const ToolKit::FileJobResult result = Holdra::HoldraTool::runFileJob(QStringLiteral("copy-documents"), files);
        ASSERT_EQ(result.files.size(), 1);
        const QByteArray copy = Platform::FileUrl::path(result.files.first());
        ASSERT_EQ(copy, documents + '/' + name);
        ASSERT_TRUE(Platform::NoReplace::taken(copy));

        const QList<QUrl> left = Catch::JobUndo::undo(result, footprint).all();
        const bool copyStays = Platform::NoReplace::taken(copy);
        const bool originalStays = Platform::NoReplace::taken(original);
        const std::vector<QByteArray> binned = namesIn(QFile::encodeName(bin() + QStringLiteral("/files")));
        const std::vector<QByteArray> records = namesIn(QFile::encodeName(bin() + QStringLiteral("/info")));
        Platform::Leftover::remove(copy);
        Platform::Leftover::remove(original);
        Platform::Leftover::remove(bin());
        EXPECT_EQ(left, QList<QUrl>()) << "the undo says something is left";
        EXPECT_FALSE(copyStays) << "the copy is still in Documents";
        EXPECT_TRUE(originalStays);
        EXPECT_EQ(binned, std::vector<QByteArray>{name});
        EXPECT_EQ(records, std::vector<QByteArray>{name + ".trashinfo"});
    }
}
