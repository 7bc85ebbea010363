/*
 * Tests the self-test helpers on small pictures whose right answers are known beforehand.
 * Generated pictures become bitmaps, a byte is flipped or a mark is drawn, and the probe has to
 * report exactly that difference. Checks that record an outcome go through a CheckRecorder into a
 * list of lines, whose wording is then compared. Helpers that can fail return an optional, so
 * refused input shows as an empty result.
 */
#include "Inkwen/Export/Exporter.h"
#include "Inkwen/SelfTest/CheckRecorder.h"
#include "Inkwen/SelfTest/Fixtures.h"
#include "Inkwen/SelfTest/PixelHelpers.h"
#include "Inkwen/SelfTest/RenderProbes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Inkwen;
using namespace Inkwen::SelfTest;

namespace {

// Gives an empty Bitmap both when there is no picture and when it cannot be converted.
Bitmap bitmapOf(const std::optional<QImage>& image)
{
    const auto b = image ? Bitmap::from(*image) : std::nullopt;
    return b.value_or(Bitmap{});
}

} // namespace

TEST(SelfTestProbes, NoisePictureFollowsItsHash)
{
    const Bitmap noise = bitmapOf(noisePicture(8, 4));
    ASSERT_EQ(noise.width, 8);
    EXPECT_EQ(noise.pixel(0, 0), (std::array<std::uint8_t, 4>{0, 255, 255, 255}));
    EXPECT_EQ(noise.pixel(3, 0), (std::array<std::uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_EQ(noise.pixel(0, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_FALSE(noisePicture(0, 3));
}

TEST(SelfTestProbes, ChangedBoxFindsEveryByte)
{
    const Bitmap a = bitmapOf(noisePicture(400, 300));
    Bitmap b = a;
    EXPECT_FALSE(changedBox(a, b));
    // Pixels lie row by row, four bytes each with alpha last, so this is byte (9 * 400 + 7) * 4 +
    // 3 = 14431, the alpha of column 7 in row 9.
    b.bytes[size_t((9 * 400 + 7) * 4 + 3)] ^= 1;  // alpha alone
    EXPECT_EQ(changedBox(a, b), QRect(7, 9, 1, 1));
    b.bytes[size_t((20 * 400 + 30) * 4)] ^= 1;
    // The box grows to hold both pixels, ends included: columns 7 to 30 are 24 wide, rows 9 to 20
    // are 12 high.
    EXPECT_EQ(changedBox(a, b), QRect(7, 9, 24, 12));
    EXPECT_EQ(changedBox(a, bitmapOf(noisePicture(401, 300))), QRect(0, 0, 400, 300));
}

TEST(SelfTestProbes, DrawnInPlaceOrOneFailingLine)
{
    const auto grey = greyPicture(400, 300);
    const auto wider = greyPicture(401, 300);
    ASSERT_TRUE(grey && wider);
    QStringList lines;
    CheckRecorder recorder([&](const QString& line) { lines.append(line); });
    Mark box = plainMark(MarkKind::rectangle, {QPointF(100, 100), QPointF(200, 160)});
    box.style.filled = true;
    const auto drawn = checkDrawsInPlace(recorder, QStringLiteral("a box"), box, grey->image, 1, 0.5, 0.7);
    ASSERT_TRUE(drawn);
    // The centre of the box, which carries the mark's colour only because the style is filled.
    EXPECT_TRUE(nearColour(drawn->pixel(150, 130), 255, 59, 48, 1));
    // Every caller uses a 400 × 300 picture; another size fails, saying where.
    EXPECT_TRUE(checkDrawsInPlace(recorder, QStringLiteral("a box"), box, wider->image, 1, 0.5, 0.7));
    // A line without points paints nothing, so no drawing comes back, unlike the check before it,
    // which failed but still returned one.
    const auto nothing = checkDrawsInPlace(recorder, QStringLiteral("a pointless line"), plainMark(MarkKind::line, {}),
                                           grey->image, 1, 1.5, 0.7);
    EXPECT_FALSE(nothing);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], u"PASS  draw: a box changes pixels where it is and nowhere else");
    EXPECT_TRUE(lines[1].startsWith(u"FAIL  draw: a box changes pixels where it is and nowhere else — changed (100.0, 100.0, "))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u", should be within ("));
    EXPECT_EQ(lines[2], u"FAIL  draw: a pointless line changes the picture — nothing changed");
    EXPECT_EQ(recorder.failed(), 2);
    EXPECT_TRUE(marksDrawNothing({}, grey->image));
    EXPECT_FALSE(marksDrawNothing({box}, grey->image));
}

TEST(SelfTestProbes, SameColourCountIgnoresAlpha)
{
    const Bitmap a = bitmapOf(noisePicture(400, 300));
    Bitmap b = a;
    const QRectF region(100, 80, 200, 120);
    EXPECT_EQ(sameColourCount(a.width, a.bytes, a.bytes, region), 24000);
    for (size_t i = 3; i < b.bytes.size(); i += 4)
        b.bytes[i] = 7;
    EXPECT_EQ(sameColourCount(a.width, a.bytes, b.bytes, region), 24000);
    // The first byte of the region's top left pixel. Flipping all its bits is sure to change it,
    // so one pixel of the 200 × 120 = 24000 drops out.
    b.bytes[size_t((80 * 400 + 100) * 4)] ^= 0xFF;
    EXPECT_EQ(sameColourCount(a.width, a.bytes, b.bytes, region), 23999);
    // Both ends are truncated, the far one left out: columns 0 to 2, rows 0 and 1.
    EXPECT_EQ(sameColourCount(a.width, a.bytes, a.bytes, QRectF(0.7, 0.2, 2.6, 1.9)), 6);
    EXPECT_TRUE(noneUnchanged({}, a.width, a.bytes, a.bytes));
    EXPECT_FALSE(noneUnchanged({region}, a.width, a.bytes, b.bytes));
}

TEST(SelfTestProbes, RegionsAroundAndAlong)
{
    const QRectF r(100, 80, 200, 120);
    // These strips lie inside the rectangle, one pixel thick: the bottom one starts at 80 + 120 -
    // 1 = 199, the right one at 100 + 200 - 1 = 299.
    EXPECT_EQ(edgeStrips(r), (QList<QRectF>{QRectF(100, 80, 200, 1), QRectF(100, 199, 200, 1), QRectF(100, 80, 1, 120),
                                            QRectF(299, 80, 1, 120)}));
    // The ring lies outside, two pixels thick, from 80 - 2 = 78 above to 80 + 120 = 200 below, and
    // leaves the corners uncovered.
    EXPECT_EQ(ringAround(r, 400, 300), (QList<QRectF>{QRectF(100, 78, 200, 2), QRectF(100, 200, 200, 2),
                                                      QRectF(98, 80, 2, 120), QRectF(300, 80, 2, 120)}));
    // At the picture's corner only what lies on it is left.
    EXPECT_EQ(ringAround(QRectF(0, 0, 60, 50), 400, 300), (QList<QRectF>{QRectF(0, 50, 60, 2), QRectF(60, 0, 2, 50)}));
    EXPECT_EQ(blockSizes({0, 12, 25, 37}), (std::vector<qint64>{12, 13, 12}));
}

TEST(SelfTestProbes, HalfBlackAndTheFirstBlock)
{
    const Bitmap half = bitmapOf(halfBlackPicture(9, 2));
    // An odd width gives its middle column to the white side: 9 / 2 is 4, so columns 0 to 3 are
    // black.
    EXPECT_EQ(half.pixel(3, 1), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(half.pixel(4, 1), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    const Bitmap white = bitmapOf(halfBlackPicture(2, 300));
    EXPECT_EQ(firstBlockRed(white), 255);
    EXPECT_EQ(colourCount({{1, 2, 3, 255}, {1, 2, 3, 0}, {1, 2, 4, 255}}), 2);
}

TEST(SelfTestProbes, DecodeReadsPicturesAndTheirResolution)
{
    const auto grey = greyPicture(30, 20);
    ASSERT_TRUE(grey);
    const auto png = Exporter::data(grey->image, ExportFormat::png, 2);
    ASSERT_TRUE(png);
    const auto decoded = decode(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->image.size(), QSize(30, 20));
    // PNG stores whole pixels per metre, so 144 dpi is kept as 5669 and reads back as about
    // 143.993; an exact comparison would fail.
    EXPECT_NEAR(decoded->dpi, 144, 0.01);
    EXPECT_FALSE(decode(QByteArrayLiteral("this is not a picture")));
    EXPECT_FALSE(decode(QByteArray()));
}

TEST(SelfTestProbes, AnEmptyEditorHasNothingToSave)
{
    QTemporaryDir dir;
    const QUrl target = QUrl::fromLocalFile(dir.filePath(QStringLiteral("out.png")));
    EXPECT_TRUE(nothingToSaveOrCopy(target));
    EXPECT_FALSE(QFile::exists(target.toLocalFile()));
}

TEST(SelfTestProbes, TheSmearGrowsWithTheRegion)
{
    const auto low = smear(40);
    const auto high = smear(240);
    ASSERT_TRUE(low && high);
    EXPECT_GE(*low, 20);
    EXPECT_GT(*high, *low);
}
