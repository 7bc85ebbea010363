/*
 * Checks what Exporter hands out: encoded pictures, the clipboard item, drag files, offered names,
 * and whether a save target is the original file. One small drawing goes into the encoders, and
 * the results are decoded again, so the checks look at pixels, size and unit rather than at
 * encoded bytes. The file tests work in temporary folders, apart from the last, which clears the
 * folder that Exporter::dragFolder names.
 */
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/Export/SaveError.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/Picture/Picture.h"
#include "TestSupport/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Inkwen;

namespace {

// Opaque orange with a see-through square in the middle.
QImage drawn()
{
    QImage image(64, 48, Picture::format);
    image.fill(QColor(255, 149, 0));
    // The hole covers x 24 to 39 and y 16 to 31, so pixel (32, 24) lies well inside it and (2, 2)
    // far out in the orange.
    for (int y = 16; y < 32; ++y)
        for (int x = 24; x < 40; ++x)
            image.setPixelColor(x, y, Qt::transparent);
    return image;
}

} // namespace

TEST(Export, PngKeepsPixelsAndTellsTheResolution)
{
    for (double unit : {1.0, 2.0}) {
        const auto png = Exporter::data(drawn(), ExportFormat::png, unit);
        ASSERT_TRUE(png);
        const auto back = TestSupport::readBack(*png);
        ASSERT_TRUE(back);
        // PNG stores whole pixels per metre, so 72 dpi is kept as 2835 and reads back as about
        // 72.009, hence the tolerance. The unit worked out from it must still be exactly 1 or 2.
        EXPECT_NEAR(back->dpiX, 72 * unit, 0.05);
        EXPECT_NEAR(back->dpiY, 72 * unit, 0.05);
        const auto decoded = Picture::fromData(*png);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->unit, unit);
        EXPECT_EQ(Bitmap::from(decoded->image)->bytes, Bitmap::from(drawn())->bytes);
    }
}

TEST(Export, JpegIsWhiteWhereThePictureWasSeeThrough)
{
    const auto jpeg = Exporter::data(drawn(), ExportFormat::jpeg, 1);
    ASSERT_TRUE(jpeg);
    const auto decoded = Picture::fromData(*jpeg);
    ASSERT_TRUE(decoded);
    const auto bitmap = Bitmap::from(decoded->image);
    const auto middle = bitmap->pixel(32, 24), corner = bitmap->pixel(2, 2);
    // JPEG has no alpha and loses detail, so the hole must come out nearly white and the corner
    // only close to the orange.
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_GE(middle[ch], 245);
    EXPECT_NEAR(corner[0], 255, 6);
    EXPECT_NEAR(corner[1], 149, 6);
    EXPECT_NEAR(corner[2], 0, 6);
}

TEST(Export, TheClipboardItemHoldsPngAndLzwTiff)
{
    const auto item = Exporter::pasteboardItem(drawn(), 2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->keys(), (QList<QString>{QStringLiteral("image/png"), QStringLiteral("image/tiff")}));
    // 5 is TIFF's code for LZW.
    EXPECT_EQ(TestSupport::tiffCompression(item->value(QStringLiteral("image/tiff"))), 5);
    const auto png = Picture::fromData(item->value(QStringLiteral("image/png")));
    ASSERT_TRUE(png);
    // Unit 2 changes the resolution, not the number of pixels.
    EXPECT_EQ(png->pixelSize(), QSize(64, 48));
    EXPECT_FALSE(Exporter::pasteboardItem(QImage(), 1));
}

TEST(Export, DragFilesGoInFoldersOfTheirOwn)
{
    QTemporaryDir folder;
    const auto a = Exporter::dragFile(drawn(), QStringLiteral("shot (marked up)"), folder.path(), 1);
    const auto b = Exporter::dragFile(drawn(), QStringLiteral("shot (marked up)"), folder.path(), 1);
    ASSERT_TRUE(a && b);
    // Two drags of the same name get two folders, so both files keep the plain name and neither
    // replaces the other.
    EXPECT_NE(QFileInfo(a->toLocalFile()).path(), QFileInfo(b->toLocalFile()).path());
    EXPECT_EQ(QFileInfo(a->toLocalFile()).fileName(), u"shot (marked up).png");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    // Slash and colon each become a hyphen; a slash left in would be taken for a folder.
    const auto odd = Exporter::dragFile(drawn(), QStringLiteral("a/b: c (marked up)"), folder.path(), 1);
    ASSERT_TRUE(odd);
    const QDir holder = QFileInfo(odd->toLocalFile()).dir();
    EXPECT_EQ(holder.entryList(QDir::Files), QStringList{QStringLiteral("a-b- c (marked up).png")});
    const QString uuid = holder.dirName();
    EXPECT_EQ(uuid, uuid.toUpper());
}

TEST(Export, OfferedNames)
{
    EXPECT_EQ(Exporter::offeredName(PictureSource{QStringLiteral("  Dashboard "), std::nullopt}), u"Dashboard (marked up)");
    EXPECT_EQ(Exporter::offeredName(PictureSource{}), u"Pasted picture (marked up)");
    EXPECT_EQ(Exporter::offeredName(PictureSource{QStringLiteral(" \t "), std::nullopt}), u"Pasted picture (marked up)");
}

TEST(Export, SaveErrorMessages)
{
    EXPECT_EQ(SaveError::couldNotWrite(QStringLiteral("Disk full")).message(), u"Couldn't save: Disk full");
    EXPECT_EQ(SaveError::wouldReplaceOriginal().message(),
              u"That is the original. Choose another name to keep it as it was.");
    EXPECT_EQ(SaveError::couldNotEncode().message(), u"Couldn't create the picture.");
}

TEST(Export, TheOriginalIsKnownByAnyPathToIt)
{
    QTemporaryDir folder;
    const QString shot = folder.filePath(QStringLiteral("shot.png"));
    ASSERT_TRUE(TestSupport::writeFile(shot, "picture bytes"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("other")));
    ASSERT_TRUE(QFile::link(shot, folder.filePath(QStringLiteral("link.png"))));
    // A hard link is a second name for the same file, not a pointer to the first, so resolving the
    // path can't reveal it; the file's identity has to be compared.
    ASSERT_EQ(::link(QFile::encodeName(shot).constData(), QFile::encodeName(folder.filePath(QStringLiteral("hard.png"))).constData()), 0);
    // This needs a file system that tells case apart. Elsewhere the write would land in shot.png
    // itself and the "Shot.png" case would fail.
    ASSERT_TRUE(TestSupport::writeFile(folder.filePath(QStringLiteral("Shot.png")), "another picture"));
    const PictureSource source{QStringLiteral("shot"), QUrl::fromLocalFile(shot)};
    struct Case {
        const char* path;
        bool original;
    };
    // The last three targets don't exist, and a missing file is never the original. The "other"
    // folder was made so that "other/../shot.png" can be resolved.
    for (const Case& c : {Case{"shot.png", true}, Case{"link.png", true}, Case{"other/../shot.png", true},
                          Case{"./other/../shot.png", true}, Case{"hard.png", true}, Case{"Shot.png", false},
                          Case{"SHOT.PNG", false}, Case{"new.png", false}, Case{"other/shot.png", false}}) {
        const QUrl target = QUrl::fromLocalFile(folder.path() + u'/' + QString::fromUtf8(c.path));
        EXPECT_EQ(Exporter::isOriginal(target, source), c.original) << c.path;
    }
    // A source without a file has no original to protect.
    EXPECT_FALSE(Exporter::isOriginal(QUrl::fromLocalFile(shot), PictureSource{}));
}

TEST(Export, ClearingAMissingDragFolderIsHarmless)
{
    Exporter::clearDragFolder();
    // The first call may find a leftover folder; the second is sure to find none.
    Exporter::clearDragFolder();
    EXPECT_FALSE(QFileInfo::exists(Exporter::dragFolder()));
    EXPECT_TRUE(Exporter::dragFolder().endsWith(u"/Inkwen-drags"));
}
