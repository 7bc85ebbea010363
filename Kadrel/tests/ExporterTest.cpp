/*
 * Takes a small framed picture through Exporter to encoded bytes, the clipboard and drag files.
 * Encoded bytes are read back and checked for properties such as size, resolution and sample
 * pixels, so the tests judge what was really written. Failure cases expect an empty result or
 * false, with the clipboard left as it was. Drag files are written to disk under a common folder,
 * so that test clears it before and after.
 */
#include "Kadrel/Export/Exporter.h"
#include "Kadrel/tests/TestFiles.h"
#include "Kadrel/tests/TestShots.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "TestSupport/RefusingClipboard.h"
#include "Platform/Image/ImageBridge.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

// Red with a clear 4 x 4 corner, as a framed picture with no background has.
QImage framed()
{
    QImage image = filled(64, 48, QColor(200, 30, 30));
    QPainter painter(&image);
    // Clear mode wipes the pixels whatever the brush; in the default mode a transparent fill would
    // leave the red unchanged.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.fillRect(0, 0, 4, 4, Qt::transparent);
    return image;
}

// A failed conversion becomes a null image, so the checks that follow fail instead of an exception
// being thrown.
QImage decoded(const ReadBack& back) { return Platform::ImageBridge::toQImage(back.image).value_or(QImage()); }

} // namespace

TEST(ExporterTest, PngKeepsPixelsTransparencyAndResolution)
{
    const QImage picture = framed();
    // One unit is 72 dpi, so 2 gives 144. PNG stores whole pixels per metre: 72 dpi becomes 2835,
    // which reads back as about 72.01, hence the tolerance.
    for (const auto& [unit, dpi] : {std::pair{1.0, 72.0}, {2.0, 144.0}, {3.0, 216.0}}) {
        SCOPED_TRACE(unit);
        const auto png = Exporter::data(picture, ExportFormat::png, unit);
        ASSERT_TRUE(png.has_value());
        EXPECT_TRUE(png->startsWith("\x89PNG"));
        const auto back = readBack(*png);
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->dpiX, dpi, 0.05);
        EXPECT_NEAR(back->dpiY, dpi, 0.05);
        const QImage pixels = decoded(*back);
        EXPECT_EQ(pixels.size(), picture.size());
        EXPECT_EQ(qAlpha(at(pixels, 1, 1)), 0);
        EXPECT_EQ(at(pixels, 30, 30), qRgb(200, 30, 30));
    }
}

TEST(ExporterTest, JpegIsFlattenedOnWhiteWithoutAlpha)
{
    const auto jpeg = Exporter::data(framed(), ExportFormat::jpeg, 2);
    ASSERT_TRUE(jpeg.has_value());
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8"));
    const auto back = readBack(*jpeg);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->bands, 3);
    EXPECT_EQ(QSize(back->width, back->height), QSize(64, 48));
    EXPECT_NEAR(back->dpiX, 144, 0.5);
    const QImage pixels = decoded(*back);
    // JPEG has no alpha, so the clear corner must come out white. Compression is lossy and the
    // corner shares an 8 x 8 block with red, so nearly white is enough.
    EXPECT_GT(qRed(at(pixels, 0, 0)), 245);
    EXPECT_GT(qGreen(at(pixels, 0, 0)), 245);
    EXPECT_GT(qBlue(at(pixels, 0, 0)), 245);
    EXPECT_TRUE(Exporter::flattenedOnWhite(QImage()).isNull());
}

TEST(ExporterTest, TiffIsLzwAndOtherTypesAreRefused)
{
    const auto tiff = Exporter::encode(framed(), QStringLiteral("public.tiff"), 2);
    ASSERT_TRUE(tiff.has_value());
    // 5 is the TIFF compression tag's value for LZW.
    EXPECT_EQ(tiffCompression(*tiff), 5);
    const auto back = readBack(*tiff);
    ASSERT_TRUE(back.has_value());
    EXPECT_NEAR(back->dpiX, 144, 0.05);
    // Two separate refusals: a good picture with an unknown type, then a known type with a null
    // picture.
    EXPECT_FALSE(Exporter::encode(framed(), QStringLiteral("com.example.nothing"), 1).has_value());
    EXPECT_FALSE(Exporter::encode(QImage(), QStringLiteral("public.png"), 1).has_value());
}

TEST(ExporterTest, ClipboardGetsPngAndTiffOrStaysUntouched)
{
    Platform::MemoryClipboard clipboard;
    ASSERT_TRUE(Exporter::copy(framed(), clipboard, 2));
    EXPECT_TRUE(clipboard.data(QStringLiteral("image/png")).startsWith("\x89PNG"));
    EXPECT_EQ(tiffCompression(clipboard.data(QStringLiteral("image/tiff"))), 5);

    ASSERT_TRUE(clipboard.setText(QStringLiteral("kept")));
    // The count would reveal a clipboard that was cleared and refilled with the same text, which
    // comparing the text alone would miss.
    const int changes = clipboard.changeCount();
    EXPECT_FALSE(Exporter::copy(QImage(), clipboard, 2));
    EXPECT_EQ(clipboard.text(), u"kept");
    EXPECT_EQ(clipboard.changeCount(), changes);

    // Another program keeps the clipboard: the copy says it did not copy.
    TestSupport::RefusingClipboard kept(QStringLiteral("kept elsewhere"));
    EXPECT_FALSE(Exporter::copy(framed(), kept, 2));
    EXPECT_EQ(kept.text(), u"kept elsewhere");
}

TEST(ExporterTest, DragFilesGetAFolderEachAndClearingIsHarmless)
{
    Exporter::clearDragFolder();
    // Both files ask for the same name, so a folder for each keeps the second from overwriting the
    // first without changing the name.
    const auto first = Exporter::dragFile(framed(), QStringLiteral("Shot framed"), 2);
    const auto second = Exporter::dragFile(framed(), QStringLiteral("Shot framed"), 2);
    ASSERT_TRUE(first && second);
    const QFileInfo a(first->toLocalFile());
    const QFileInfo b(second->toLocalFile());
    EXPECT_EQ(a.fileName(), u"Shot framed.png");
    EXPECT_TRUE(a.exists() && b.exists());
    EXPECT_NE(a.absolutePath(), b.absolutePath());
    EXPECT_EQ(QFileInfo(a.absolutePath()).absolutePath(), Exporter::dragFolder());
    EXPECT_FALSE(Exporter::dragFolder().startsWith(QStringLiteral("/tmp/Kadrel")));

    // A name with a folder separator stays one file in its own folder.
    const auto odd = Exporter::dragFile(framed(), QStringLiteral("a/../b"), 1);
    ASSERT_TRUE(odd.has_value());
    // Slashes become dashes and the dots stay, so the name can't lead out of its folder.
    EXPECT_EQ(QFileInfo(odd->toLocalFile()).fileName(), u"a-..-b.png");
    EXPECT_EQ(QFileInfo(QFileInfo(odd->toLocalFile()).absolutePath()).absolutePath(), Exporter::dragFolder());

    Exporter::clearDragFolder();
    EXPECT_FALSE(QFileInfo::exists(Exporter::dragFolder()));
    // The folder is already gone here, and clearing must cope with that.
    Exporter::clearDragFolder();
    EXPECT_FALSE(QFileInfo::exists(Exporter::dragFolder()));
}

TEST(ExporterTest, FormatsReadOnlyTheirExactNames)
{
    EXPECT_EQ(ExportFormats::fromRaw(QStringLiteral("jpeg")), ExportFormat::jpeg);
    EXPECT_EQ(ExportFormats::fromRaw(QStringLiteral("png")), ExportFormat::png);
    // Matching is case-sensitive, and an unknown name gives no format rather than a default one.
    EXPECT_FALSE(ExportFormats::fromRaw(QStringLiteral("JPEG")).has_value());
    EXPECT_FALSE(ExportFormats::fromRaw(QStringLiteral("gif")).has_value());
}
