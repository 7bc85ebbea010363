/*
 * Follows a picture from its bytes to its pixels: a file, plain bytes or a clipboard goes in
 * through LoadedPicture, and the tests read back the size, unit, opacity and identity of what
 * comes out, with Bitmap giving single pixels. The inputs are made on the spot. halfSeeThrough
 * draws an image, TestSupport encodes it, and the fixture's write puts it into a temporary folder
 * and returns the URL to load. Each test has a fixture, and so a folder, of its own.
 */
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/Picture/LoadedPicture.h"
#include "Platform/Clipboard/MemoryClipboard.h"
#include "TestSupport/TestPictures.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Inkwen;

namespace {

// 320 × 200: red on the left half, see-through blue on the right.
QImage halfSeeThrough(int width = 320, int height = 200)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(QColor(255, 0, 0));
    // Only the right half is overwritten, so column width / 2 is the first blue one, 160 of 320.
    // Its alpha of 128 is what makes a PNG of this image count as not opaque.
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x)
            image.setPixelColor(x, y, QColor(0, 0, 255, 128));
    return image;
}

class PictureTest : public ::testing::Test {
protected:
    // Removed with everything in it when the fixture is destroyed, so no file lasts longer than
    // its test.
    QTemporaryDir folder;

    QUrl write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a function that returns a QUrl.
        EXPECT_TRUE(TestSupport::writeFile(path, bytes));
        return QUrl::fromLocalFile(path);
    }
};

} // namespace

TEST_F(PictureTest, TheUnitComesFromTheResolution)
{
    struct Case {
        double dpi;
        double unit;
        const char* summary;
    };
    // At 72 dpi a pixel is one point, so 144 gives a unit of 2 and 216 a unit of 3. The summary
    // names the unit only in the cases where it is above 1.
    for (const Case& c : {Case{72, 1, "320 × 200 px"}, Case{144, 2, "320 × 200 px @2×"}, Case{0, 1, "320 × 200 px"},
                          Case{216, 3, "320 × 200 px @3×"}}) {
        const auto loaded = LoadedPicture::load(write(QStringLiteral("shot.png"), TestSupport::encoded(halfSeeThrough(), "png", c.dpi)));
        ASSERT_TRUE(loaded) << c.dpi;
        EXPECT_EQ(loaded->picture.unit, c.unit) << c.dpi;
        EXPECT_EQ(loaded->picture.summary(), QString::fromUtf8(c.summary));
        EXPECT_EQ(loaded->source.name, u"shot");
    }
    struct Rule {
        double dpi, unit;
    };
    // The bounds lie halfway between whole units: 108 / 72 = 1.5 already goes up to 2 and 180 / 72
    // = 2.5 to 3, while 107.9 stays at 1. Zero and negative resolutions fall back to 1, and 600,
    // which would be over 8, stops at 3.
    for (const Rule& r : {Rule{0, 1}, Rule{-50, 1}, Rule{107.9, 1}, Rule{108, 2}, Rule{143.99, 2}, Rule{179.9, 2},
                          Rule{180, 3}, Rule{600, 3}})
        EXPECT_EQ(Picture::unitFor(r.dpi), r.unit) << r.dpi;
}

TEST_F(PictureTest, PicturesOpenUprightInTheStandardFormat)
{
    // The last argument asks for the turn: 60 × 40 stored pixels have to come out as 40 × 60.
    const auto loaded = LoadedPicture::load(write(QStringLiteral("turned.jpg"), TestSupport::encoded(halfSeeThrough(60, 40), "jpg", 72, 6)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->picture.pixelSize(), QSize(40, 60)) << "a quarter turn exchanges the sides";
    EXPECT_EQ(loaded->picture.image.format(), Picture::format);
    EXPECT_TRUE(loaded->picture.opaque) << "JPEG has no alpha";
    const auto png = LoadedPicture::load(write(QStringLiteral("alpha.png"), TestSupport::encoded(halfSeeThrough(), "png")));
    ASSERT_TRUE(png);
    EXPECT_FALSE(png->picture.opaque);
    // Premultiplied: the half see-through blue is stored as half blue.
    const auto right = Bitmap::from(png->picture.image)->pixel(300, 10);
    // Blue 255 times 128 / 255 is 128, the same as the alpha; without premultiplying it would read
    // 255. The tolerance of 1 leaves room for rounding.
    EXPECT_EQ(right[3], 128);
    EXPECT_NEAR(right[2], 128, 1);
}

TEST_F(PictureTest, ThePixelLimitIsCheckedFromTheHeader)
{
    // Exactly 200,000,000 pixels are still allowed; one more row makes 200,020,000 and is refused.
    EXPECT_TRUE(Picture::withinLimit(20000, 10000));
    EXPECT_FALSE(Picture::withinLimit(20000, 10001));
    // A header claiming 20,000 × 10,001 over a few real pixels: refused before
    // anything is decoded (decoding would fail on the missing rows otherwise
    // too, so the small header proves the refusal comes first only together
    // with the size that the header alone gives).
    const QByteArray small = TestSupport::encoded(halfSeeThrough(8, 8), "png");
    const QByteArray bomb = TestSupport::claimingSize(small, 20000, 10001);
    EXPECT_FALSE(Picture::fromData(bomb));
    EXPECT_FALSE(LoadedPicture::load(write(QStringLiteral("bomb.png"), bomb)));
}

TEST_F(PictureTest, WhatIsNotAPictureGivesNone)
{
    // The name ends in .png but the content is text, so the extension alone must not be enough.
    EXPECT_FALSE(LoadedPicture::load(write(QStringLiteral("notes.png"), "just some words")));
    EXPECT_FALSE(LoadedPicture::load(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.png")))));
    EXPECT_FALSE(LoadedPicture::fromData({}));
}

// A BMP opens whole; one whose last bytes are missing is refused, never
// opened with its missing rows left blank.
TEST_F(PictureTest, BmpOpensWholeAndNeverCutShort)
{
    QByteArray bytes;
    {
        // The buffer lives only in this block, so it is closed and gone before the bytes are read.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // RGB32 has no alpha, which is why the picture must load as opaque although it was drawn
        // half see-through.
        ASSERT_TRUE(halfSeeThrough(30, 20).convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"));
    }
    const auto loaded = LoadedPicture::fromData(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->picture.pixelSize(), QSize(30, 20));
    EXPECT_TRUE(loaded->picture.opaque);
    const auto file = LoadedPicture::load(write(QStringLiteral("whole.bmp"), bytes));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->picture.pixelSize(), QSize(30, 20));
    EXPECT_EQ(file->source.name, u"whole");
    // Three bytes are less than one row of 30 pixels, so the header and nearly all the rows are
    // still there; the refusal has to come from the missing end.
    EXPECT_FALSE(LoadedPicture::fromData(bytes.chopped(3)));
    EXPECT_FALSE(LoadedPicture::load(write(QStringLiteral("cut.bmp"), bytes.chopped(3))));
}

TEST_F(PictureTest, TheClipboardOffersFilesFirst)
{
    const QUrl file = write(QStringLiteral("Board.png"), TestSupport::encoded(halfSeeThrough(40, 30), "png"));
    const QByteArray png = TestSupport::encoded(halfSeeThrough(20, 10), "png");

    Platform::MemoryClipboard both;
    // The sizes tell which entry was taken: 40 × 30 is the file, 20 × 10 the PNG data. Lines of a
    // URI list end in a carriage return and a line feed.
    ASSERT_TRUE(both.setAllData({{QStringLiteral("image/png"), png}, {QStringLiteral("text/uri-list"), file.toEncoded() + "\r\n"}}));
    const auto fromFile = LoadedPicture::fromClipboard(both);
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->source.name, u"Board");
    EXPECT_EQ(fromFile->picture.pixelSize(), QSize(40, 30));

    Platform::MemoryClipboard data;
    ASSERT_TRUE(data.setAllData({{QStringLiteral("image/png"), png}}));
    const auto pasted = LoadedPicture::fromClipboard(data);
    ASSERT_TRUE(pasted);
    // Bare image data has no file behind it, so both name and URL stay empty.
    EXPECT_FALSE(pasted->source.name);
    EXPECT_FALSE(pasted->source.url);
    EXPECT_EQ(pasted->picture.pixelSize(), QSize(20, 10));

    Platform::MemoryClipboard text;
    ASSERT_TRUE(text.setText(QStringLiteral("not a picture")));
    EXPECT_FALSE(LoadedPicture::fromClipboard(text));
}

TEST_F(PictureTest, EveryLoadIsANewPicture)
{
    const QUrl file = write(QStringLiteral("twice.png"), TestSupport::encoded(halfSeeThrough(10, 10), "png"));
    const auto a = LoadedPicture::load(file), b = LoadedPicture::load(file);
    ASSERT_TRUE(a && b);
    // The same file read twice still gives two ids, and the comparison must tell the pictures
    // apart although their pixels are equal.
    EXPECT_NE(a->picture.id, b->picture.id);
    EXPECT_FALSE(a->picture == b->picture);
}

TEST_F(PictureTest, Bitmaps)
{
    QImage image(10, 8, Picture::format);
    // Red gives the column and green the row, so the expected values below can be worked out: (9,
    // 7) is 180, 210, 7.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixelColor(x, y, QColor(x * 20, y * 30, 7));
    // 5 + 10 = 15 passes the width of 10. Such a part is refused, not cut down to what fits.
    EXPECT_FALSE(Bitmap::from(image, QRectF(5, 5, 10, 2))) << "reaching outside";
    EXPECT_FALSE(Bitmap::from(image, QRectF(2, 2, 0.5, 3))) << "no whole pixel";
    const auto whole = Bitmap::from(image);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->width, 10);
    // Reads outside go to the nearest edge pixel: (-5, 3) becomes (0, 3), hence green 90, and (50,
    // 50) becomes (9, 7).
    EXPECT_EQ(whole->pixel(-5, 3), (std::array<std::uint8_t, 4>{0, 90, 7, 255}));
    EXPECT_EQ(whole->pixel(50, 50), (std::array<std::uint8_t, 4>{180, 210, 7, 255}));
    const auto part = Bitmap::from(image, QRectF(2, 3, 4, 2));
    ASSERT_TRUE(part);
    // A part counts from its own corner, so its (0, 0) is (2, 3) in the image: 2 × 20 = 40 and 3 ×
    // 30 = 90.
    EXPECT_EQ(part->pixel(0, 0), (std::array<std::uint8_t, 4>{40, 90, 7, 255}));
    const auto again = Bitmap::from(*whole->makeImage());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->bytes, whole->bytes);
}
