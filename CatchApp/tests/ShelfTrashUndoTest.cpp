// The shelf's "Move to Trash" undone from the island: the file comes back
// through the bin, and the bin keeps no record of a file it no longer holds.
#include "Catch/Catcher/JobFootprint.h"
#include "Catch/Catcher/JobUndo.h"
#include "Holdra/HoldraTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ShelfTrashUndo : public ::testing::Test {
protected:
    void TearDown() override { QDir(bin()).removeRecursively(); }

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

    EXPECT_EQ(Catch::JobUndo::undo(result, footprint), QList<QUrl>());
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
    const QList<QUrl> left = Catch::JobUndo::undo(result, footprint);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(under(QStringLiteral("files")), QStringList{QStringLiteral("Notes.txt")});
    EXPECT_EQ(under(QStringLiteral("info")), QStringList{QStringLiteral("Notes.txt.trashinfo")});
}
