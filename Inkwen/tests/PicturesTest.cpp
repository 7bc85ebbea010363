/*
 * Exercises the pictures the program draws and writes: the style sheet, PNG files, close-ups, the
 * exports of the sample screenshot and snapshots of the editor window. The writers return a bool
 * and report on standard output, so the tests capture that output around the calls and hold both
 * against what is on disk. Files are read back through a decoder, which checks size and resolution
 * as stored rather than as asked for. Failures are brought about with a plain file where a folder
 * is needed, or with a bound on file size.
 */
#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Editor/Editor.h"
#include "Inkwen/Samples/SampleMarks.h"
#include "Inkwen/Settings/MemoryStore.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "Inkwen/Pictures/OutputPictures.h"
#include "Inkwen/Pictures/PictureFiles.h"
#include "Inkwen/Pictures/Snapshots.h"
#include "Inkwen/Samples/SampleScreenshot.h"
#include "Inkwen/Samples/StyleSheet.h"
#include "Platform/Image/UprightDecode.h"
#include "TestSupport/FilesStaySmall.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Inkwen;

namespace {

// Whether every aligned 3 × 3 block of the picture is one colour.
bool flatBlocks(const QImage& image)
{
    // A block cut off by the right or bottom edge is left out: with a width of 10, columns 0 to 8
    // are looked at. A null image has no blocks and counts as flat, so a caller has to know that
    // the picture loaded.
    for (int y = 0; y + 2 < image.height(); y += 3)
        for (int x = 0; x + 2 < image.width(); x += 3)
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    if (image.pixel(x + dx, y + dy) != image.pixel(x, y))
                        return false;
    return true;
}

} // namespace

TEST(StyleSheet, HoldsEveryKindOnBothHalvesNumberedInOrder)
{
    const auto document = StyleSheet::make();
    ASSERT_TRUE(document);
    const Sheet& sheet = document->sheet();
    EXPECT_EQ(sheet.picture.pixelSize(), QSize(1520, 1060));
    EXPECT_EQ(sheet.picture.unit, 2);
    EXPECT_TRUE(sheet.picture.opaque);
    EXPECT_EQ(sheet.marks.size(), 72);
    // A step belongs to the light half if its first point lies left of 760, the middle of the 1520
    // pixels. A step without a number would enter as 0 and so break the lists expected below.
    QList<int> light, dark;
    for (const Mark& mark : sheet.marks)
        if (mark.kind == MarkKind::step)
            (mark.points.first().x() < 760 ? light : dark) << sheet.stepNumber(mark.id).value_or(0);
    EXPECT_EQ(light, (QList<int>{1, 2, 3}));
    EXPECT_EQ(dark, (QList<int>{4, 5, 6}));
    // The halves' backgrounds, as drawn.
    EXPECT_EQ(sheet.picture.image.pixelColor(10, 600).rgb() & 0xFFFFFF, 0xF6F6F8u);
    // rgb() puts 255 into the top byte; the mask takes it off so that only red, green and blue are
    // compared.
    EXPECT_EQ(sheet.picture.image.pixelColor(1510, 600).rgb() & 0xFFFFFF, 0x1F2128u);
    // Each kind on each half: 8 arrows, three of each stroke kind, two boxes,
    // two ellipses, three steps, six texts, one blur and one pixelation.
    QHash<MarkKind, int> counts;
    for (const Mark& mark : sheet.marks)
        ++counts[mark.kind];
    // These five kinds and the six steps make up 46 of the 72 marks. The other 26 are held only by
    // the total above, so a swap among their kinds would not show here.
    EXPECT_EQ(counts.value(MarkKind::arrow), 16);
    EXPECT_EQ(counts.value(MarkKind::rectangle), 8);
    EXPECT_EQ(counts.value(MarkKind::text), 12);
    EXPECT_EQ(counts.value(MarkKind::blur), 2);
    EXPECT_EQ(counts.value(MarkKind::pixelate), 2);
}

TEST(PictureFiles, CloseUpsAreExactThreeTimesBlocks)
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(10, 20, 30)};
    // Fills row by row: i % 2 is the column and i / 2 the row, so colours[2] lands at (0, 1).
    for (int i = 0; i < 4; ++i)
        picture.setPixel(i % 2, i / 2, colours[i]);
    const QImage big = PictureFiles::closeUp(picture, picture.rect());
    ASSERT_EQ(big.size(), QSize(6, 6));
    // Whole division leads each pixel back to its source: (4, 1) gives column 4 / 3 = 1 and row 1
    // / 3 = 0, which is colours[1]. Exact equality rules out smoothing between blocks.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(big.pixel(x, y), colours[(x / 3) + 2 * (y / 3)]) << x << ", " << y;
    // A 2 × 2 part from (1, 1) would need a column and a row 2 that the picture lacks. The answer
    // is a null image, not a smaller close-up, and an empty rectangle is answered in the same way.
    EXPECT_TRUE(PictureFiles::closeUp(picture, QRect(1, 1, 2, 2)).isNull()) << "a part off the picture";
    EXPECT_TRUE(PictureFiles::closeUp(picture, QRect()).isNull());
}

TEST(PictureFiles, AFileThatCannotBeWrittenSaysSo)
{
    QTemporaryDir dir;
    // A plain file takes the place where the path below needs a folder. The write then fails for
    // any user, which taking away permissions would not ensure.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QImage picture(4, 3, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const QString unwritable = dir.filePath(QStringLiteral("file/picture.png"));
    const QString writable = dir.filePath(QStringLiteral("picture.png"));
    ::testing::internal::CaptureStdout();
    // The results are kept until the capture ends, since a failed expectation prints to standard
    // output too and would be mixed into the compared text. The order of the calls is the order of
    // the expected lines.
    const bool failed = PictureFiles::writePNG(picture, unwritable, 2);
    const bool wrote = PictureFiles::writePNG(picture, writable, 2);
    const bool nothing = PictureFiles::writePNG(QImage(), writable, 1);
    const QString out = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(wrote);
    EXPECT_FALSE(nothing);
    // The size is given in pixels, whatever the unit. Passing both paths in one arg call fills the
    // places in a single pass, so a percent sign in a path is not taken for a place.
    EXPECT_EQ(out, QStringLiteral("Failed to write %1\nWrote %2 (4 × 3)\nFailed to encode %2\n").arg(unwritable, writable));
    // Read after the null image was refused for the same path, so this also shows that the good
    // file stayed. A unit of 2 is stored as 2 × 72 = 144 dpi; PNG keeps whole pixels per metre,
    // 5669 here, which comes back as about 143.993.
    const auto decoded = Platform::UprightDecode::file(writable, 1'000'000);
    ASSERT_TRUE(decoded);
    EXPECT_NEAR(decoded->dpi, 144, 0.01);
}

// A disk that fills while a picture is written: the cut-short file never
// takes the picture's name, and the line says it failed. (The bound leaves
// room for that line, which the test captures in a file of its own.)
TEST(PictureFiles, APictureCutShortIsNeverKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(40, 40, QImage::Format_ARGB32);
    // Noise hardly compresses, so 1600 pixels need far more than the 1024 bytes allowed below; a
    // plain picture might fit and be written whole. The fixed start gives the same picture on each
    // run.
    quint32 noise = 7;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The product outgrows 32 bits, which is defined for unsigned numbers: it wraps
            // around.
            noise = noise * 1664525u + 1013904223u;
            picture.setPixel(x, y, noise | 0xFF000000u);
        }
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    bool bounded = false;
    // Starts as true, so only the write itself can turn it into the expected false.
    bool written = true;
    ::testing::internal::CaptureStdout();
    {
        const TestSupport::FilesStaySmall small(1024);
        // Without the bound the write would succeed and prove nothing, so it is tried only when
        // the bound took hold.
        bounded = small.set();
        if (bounded)
            written = PictureFiles::writePNG(picture, path, 2);
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(bounded);
    EXPECT_FALSE(written) << "a cut-short picture was called written";
    EXPECT_EQ(out, QStringLiteral("Failed to write %1\n").arg(path).toStdString());
    // Hidden and system entries count as well, so a partial file left under some other name is
    // found too.
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(u' ').toStdString();
}

TEST(Snapshots, AFolderThatCannotBeMadeWritesNothing)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ::testing::internal::CaptureStdout();
    // Here the target folder itself cannot be made, as its parent is a plain file. The output must
    // hold a failure and not a single success.
    const bool written = Snapshots::write(dir.filePath(QStringLiteral("file/inkwen")));
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(written);
    EXPECT_NE(out.find("Failed to write "), std::string::npos) << out;
    EXPECT_EQ(out.find("Wrote"), std::string::npos) << out;
}

TEST(OutputPictures, TheExportsAtTheirSizesWithHardEdgedCloseUps)
{
    const auto sample = SampleScreenshot::draw();
    ASSERT_TRUE(sample);
    QTemporaryDir dir;
    ::testing::internal::CaptureStdout();
    const bool written = OutputPictures::write(*sample, dir.path());
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(written) << out;
    struct Expected {
        const char* name;
        QSize size;
        double dpi;
    };
    // Exports with a unit of 2 carry 144 dpi, close-ups 72. The sides of a close-up are three
    // times those of the part it shows: 1788 × 408 comes from 596 × 136.
    for (const Expected& e : {Expected{"output.png", {1600, 1000}, 144}, Expected{"output-blur-closeup.png", {1788, 408}, 72},
                              Expected{"output-pixelate-closeup.png", {2064, 432}, 72},
                              Expected{"output-cropped.png", {1180, 610}, 144}, Expected{"output-styles.png", {1520, 1060}, 144}}) {
        const QString path = dir.filePath(QString::fromLatin1(e.name));
        const auto decoded = Platform::UprightDecode::file(path, 10'000'000);
        ASSERT_TRUE(decoded) << e.name;
        EXPECT_EQ(decoded->image.size(), e.size) << e.name;
        EXPECT_NEAR(decoded->dpi, e.dpi, 0.5) << e.name;
        EXPECT_NE(out.find("Wrote " + path.toStdString()), std::string::npos) << e.name;
    }
    // The blocks are counted from (0, 0), where the first enlarged pixel starts, so a single
    // blended pixel within a block is enough to fail. The loop above has already shown that both
    // files decode.
    const QImage pixelated(dir.filePath(QStringLiteral("output-pixelate-closeup.png")));
    EXPECT_TRUE(flatBlocks(pixelated));
    EXPECT_TRUE(flatBlocks(QImage(dir.filePath(QStringLiteral("output-blur-closeup.png")))));
}

TEST(Snapshots, AWindowPictureIsItsContentAtTwoPixelsAPoint)
{
    const auto sample = SampleScreenshot::draw();
    ASSERT_TRUE(sample);
    Editor editor(std::make_shared<InkwenSettings>(std::make_shared<MemoryStore>()));
    editor.load(*sample);
    SampleMarks::place(editor);
    Platform::MemoryClipboard clipboard;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("marks.png"));
    const QString smallest = dir.filePath(QStringLiteral("marks-smallest.png"));
    ::testing::internal::CaptureStdout();
    const bool wrote = Snapshots::writeWindow(editor, path, Snapshots::windowSize, clipboard);
    // Asked for less than the window allows, it is drawn at its least size.
    const bool wroteSmallest = Snapshots::writeWindow(editor, smallest, QSize(600, 400), clipboard);
    const QString out = QString::fromStdString(::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(wrote && wroteSmallest);
    // The lines speak in points, the files hold two pixels for each: 1120 × 740 becomes 2240 ×
    // 1480. The 600 × 400 asked for is raised to 900 × 600, hence 1800 × 1200.
    EXPECT_EQ(out, QStringLiteral("Wrote %1 (1120 × 740 pt)\nWrote %2 (900 × 600 pt)\n").arg(path, smallest));
    EXPECT_EQ(QImage(path).size(), QSize(2240, 1480));
    EXPECT_EQ(QImage(smallest).size(), QSize(1800, 1200));
    EXPECT_EQ(clipboard.changeCount(), 0) << "pictures leave every clipboard alone";
}
