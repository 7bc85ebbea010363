#include "ToolKit/Export/PictureExporter.h"

#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/OwnTemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

QImage exporterSquare()
{
    QImage image(6, 4, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 220, 128));
    return image;
}

} // namespace

TEST(PictureExporterTest, DragFilesAreWholePngsInAFolderEach)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto first = PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 2, folder.path());
    const auto second = PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 2, folder.path());
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->isLocalFile());
    const QFileInfo a(first->toLocalFile()), b(second->toLocalFile());
    EXPECT_EQ(a.fileName(), u"Shot.png");
    EXPECT_EQ(b.fileName(), u"Shot.png");
    EXPECT_NE(a.absolutePath(), b.absolutePath());
    EXPECT_EQ(QFileInfo(a.absolutePath()).absolutePath(), QFileInfo(folder.path()).absoluteFilePath());

    QFile file(a.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes, PictureExporter::encode(exporterSquare(), QStringLiteral("public.png"), 2).value_or(QByteArray()));
    const QImage back = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(back.size(), QSize(6, 4));
    // 72 × 2 dots per inch.
    EXPECT_NEAR(back.dotsPerMeterX() * 0.0254, 144, 1);
    // Nothing but the file in its folder: no temporary left behind.
    EXPECT_EQ(QDir(a.absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Shot.png")});
}

TEST(PictureExporterTest, DragFilesThatCannotBeWrittenAreNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_FALSE(PictureExporter::dragFile(QImage(), QStringLiteral("Shot"), 1, folder.path()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    EXPECT_FALSE(PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 1, QString()));
    // A plain file where the folder should be.
    const QString blocked = folder.filePath(QStringLiteral("blocked"));
    QFile block(blocked);
    ASSERT_TRUE(block.open(QIODevice::WriteOnly));
    block.close();
    EXPECT_FALSE(PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 1, blocked));
}

// A disk that fills while the picture is written: no drag file is offered,
// and no cut-short PNG is left to be dragged.
TEST(PictureExporterTest, ADragFileThatComesOutShortIsNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::optional<QUrl> file;
    {
        const TestSupport::FilesStaySmall small;
        ASSERT_TRUE(small.set());
        file = PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 1, folder.path());
    }
    EXPECT_FALSE(file.has_value()) << file.value_or(QUrl()).toLocalFile().toStdString();
    QStringList pngs;
    for (const QString& own : QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        pngs += QDir(folder.filePath(own)).entryList(QDir::Files | QDir::Hidden);
    EXPECT_TRUE(pngs.isEmpty()) << pngs.join(u' ').toStdString();
}

TEST(PictureExporterTest, DragFoldersAreNamedAfterTheToolAndRemovedWhole)
{
    TestSupport::OwnTemporaryFolder temporary;
    const QString drags = PictureExporter::dragFolderOf(QStringLiteral("Tool"));
    EXPECT_TRUE(drags.endsWith(QStringLiteral("/Tool-drags")));
    EXPECT_NE(drags, PictureExporter::dragFolderOf(QStringLiteral("Other")));
    ASSERT_TRUE(PictureExporter::dragFile(exporterSquare(), QStringLiteral("Shot"), 1, drags));
    EXPECT_TRUE(QFileInfo::exists(drags));
    PictureExporter::removeDragFolder(drags);
    EXPECT_FALSE(QFileInfo::exists(drags));
    PictureExporter::removeDragFolder(drags);
    EXPECT_FALSE(QFileInfo::exists(drags));

    // An empty path leaves the working folder alone.
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    QFile kept(QStringLiteral("kept"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    PictureExporter::removeDragFolder(QString());
    EXPECT_TRUE(QFileInfo::exists(working.filePath(QStringLiteral("kept"))));
    QDir::setCurrent(was);
}

TEST(PictureExporterTest, TheClipboardItemCarriesPngAndFlatteningDropsAlpha)
{
    const auto item = PictureExporter::pasteboardItem(exporterSquare(), 1);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->contains(QStringLiteral("image/png")));
    EXPECT_FALSE(PictureExporter::pasteboardItem(QImage(), 1));
    const QImage flat = PictureExporter::flattenedOnWhite(exporterSquare());
    ASSERT_FALSE(flat.isNull());
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_TRUE(PictureExporter::flattenedOnWhite(QImage()).isNull());
}
