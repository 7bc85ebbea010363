// BmpFile's checks: a BMP's header must be sane and its file long enough
// for the pixels it declares before anything is decoded.
#include "BmpPictures.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/BmpOnDemand.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/UprightDecode.h"
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QBuffer>
#include <QImageReader>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using Platform::BmpFile;
using Platform::ImageLoad;
using Platform::UprightDecode;

// Headers and data that are not a BMP Qt's decoder reads as its header
// says, each refused before it is decoded.
TEST(BmpFile, OnlyASaneWholeBmpIsTaken)
{
    const QByteArray good = BmpPictures::qtBmp(BmpPictures::drawn(40, 30));
    const QByteArray runs = BmpPictures::runLengthBmp(40, 30);
    const auto patched = [](QByteArray bytes, int at, const QByteArray& with) { return bytes.replace(at, with.size(), with); };
    // A literal run from two pixels before the bottom row's end, which Qt's
    // decoder cuts there and reads the rest of as commands: an end of line,
    // and then what follows.
    const auto cutThen = [](const QByteArray& rest) {
        return BmpPictures::bmp(40, 30, 8, 1, BmpPictures::colourTable(2), QByteArray("\0\2\x26\0", 4) + rest);
    };
    const struct {
        const char* why;
        QByteArray bytes;
    } refused[] = {
        {"cut short", good.left(good.size() - 100)},
        {"run-length data with no end", runs.left(runs.size() - 2)},
        {"no signature", patched(good, 0, "MB")},
        {"an unknown info header", patched(good, 14, BmpPictures::le32(41))},
        {"no width", patched(good, 18, BmpPictures::le32(0))},
        {"no height", patched(good, 22, BmpPictures::le32(0))},
        {"two planes", patched(good, 26, BmpPictures::le16(2))},
        {"7 bits a pixel", patched(good, 28, BmpPictures::le16(7))},
        {"run-length 8 over 24 bits", patched(good, 30, BmpPictures::le32(1))},
        {"bit fields over 24 bits", patched(good, 30, BmpPictures::le32(3))},
        {"an unknown compression", patched(good, 30, BmpPictures::le32(4))},
        {"JPEG inside", patched(good, 30, BmpPictures::le32(5))},
        {"pixels past the end", patched(good, 10, BmpPictures::le32(good.size()))},
        {"pixels inside the header", patched(good, 10, BmpPictures::le32(20))},
        {"top-down run-length", patched(runs, 22, BmpPictures::le32(-30))},
        {"a colour table of 257", patched(runs, 46, BmpPictures::le32(257))},
        {"a width past the data", patched(good, 18, BmpPictures::le32(0x7FFFFFFF))},
        // Rows of 6 GB times 2^31 - 1 of them: more bytes than a signed 64-bit count holds.
        {"2^31 - 1 by 2^31 - 1 at 24 bits",
         patched(patched(good, 18, BmpPictures::le32(0x7FFFFFFF)), 22, BmpPictures::le32(0x7FFFFFFF))},
        // Top down, 2^31 rows: no positive int holds the height.
        {"a height of -2^31", patched(good, 22, BmpPictures::le32(std::numeric_limits<qint32>::min()))},
        // Past VIPS_MAX_COORD: libvips made a single pixel of such a picture.
        {"wider than libvips holds", patched(patched(runs, 18, BmpPictures::le32(10'000'001)), 22, BmpPictures::le32(1))},
        {"taller than libvips holds", patched(patched(runs, 18, BmpPictures::le32(1)), 22, BmpPictures::le32(10'000'001))},
        // Data that reaches its end as its writer meant it, but that Qt's
        // decoder reads on past its end: a literal run of 240 on the row
        // above, which it fails; a literal run of 4, over the end marker, and
        // a run of 7 whose index it never reads, but writes.
        {"a literal run Qt's decoder reads past the data's end",
         cutThen(QByteArray("\0\x06\1\1\0\0\0\xF0\0\1", 10))},
        {"a run whose index Qt's decoder reads past the data's end",
         cutThen(QByteArray("\0\x08\1\1\0\0\0\x04\1\1\0\1\x07", 13))},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_TRUE(BmpFile::whole(good));
    EXPECT_TRUE(BmpFile::whole(runs));
    for (const auto& row : refused) {
        SCOPED_TRACE(row.why);
        EXPECT_FALSE(BmpFile::whole(row.bytes));
        EXPECT_FALSE(BmpFile::decode(row.bytes, ImageLoad::pixelLimit));
        // Nor read a row at a time.
        const vips::VSource source = vips::VSource::new_from_memory(row.bytes.constData(), size_t(row.bytes.size()));
        const auto header = Platform::DescriptorSource::bmp(source);
        EXPECT_FALSE(header && Platform::BmpOnDemand::picture(source, *header));
        const QString file = folder.filePath(QStringLiteral("damaged.bmp"));
        ASSERT_TRUE(BmpPictures::writeAll(file, row.bytes));
        EXPECT_FALSE(ImageLoad::stored(file));
        EXPECT_TRUE(Platform::ThumbnailService::picture(file, 20).isNull());
        EXPECT_FALSE(UprightDecode::file(file, ImageLoad::pixelLimit));
        EXPECT_FALSE(UprightDecode::data(row.bytes, ImageLoad::pixelLimit));
    }
    // Past the caller's limit, refused from the header.
    EXPECT_TRUE(BmpFile::decode(good, 40 * 30));
    EXPECT_FALSE(BmpFile::decode(good, 40 * 30 - 1));
}

// Qt's decoders allocate no picture past Qt's allocation limit (128 MB in
// Qt 6.4 unless set), which a 24-bit BMP of 32 megapixels, decoded at four
// bytes a pixel, already passes; a BMP is held to the caller's limit alone.
// Qt's limit is the whole process's and holds for every other reader of
// Qt's: a BMP read leaves it as it was. Here it is 1 MB, which each BMP
// below and the PNG pass as Qt decodes them.
TEST(BmpFile, QtsOwnLimitNeitherHoldsABmpNorIsMovedByOne)
{
    const int before = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([before] { QImageReader::setAllocationLimit(before); });
    QImageReader::setAllocationLimit(1);
    QByteArray png;
    {
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(BmpPictures::drawn(1200, 1200).save(&buffer, "PNG"));
    }
    const auto plainRead = [&] {
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer, "png").read();
    };
    ASSERT_TRUE(plainRead().isNull()) << "the PNG is past the limit";

    const QImage indexed = BmpPictures::drawn(1200, 1200, QImage::Format_Indexed8);
    const QImage mono = BmpPictures::drawn(3000, 3000, QImage::Format_Mono);
    const struct {
        const char* kind;
        QByteArray bytes;
        QImage drawn;
    } kinds[] = {
        {"24-bit", BmpPictures::qtBmp(BmpPictures::drawn(1200, 1200)), BmpPictures::drawn(1200, 1200)},
        {"8-bit indexed", BmpPictures::qtBmp(indexed), indexed},
        {"1-bit", BmpPictures::qtBmp(mono), mono},
        {"8-bit run-length", BmpPictures::runLengthBmp(1200, 1200), BmpPictures::drawn(1200, 1200)},
        {"32-bit with alpha", BmpPictures::alphaBmp(1200, 1200), BmpPictures::drawn(1200, 1200)},
        {"32-bit with alpha, no bit fields", BmpPictures::alphaBmp(1200, 1200, false), BmpPictures::drawn(1200, 1200)},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        const auto picture = BmpFile::decode(kind.bytes, ImageLoad::pixelLimit);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->size(), kind.drawn.size());
        for (const QPoint at : {QPoint(10, 10), QPoint(kind.drawn.width() - 10, kind.drawn.height() - 10)})
            EXPECT_EQ(picture->pixel(at) & RGB_MASK, kind.drawn.pixel(at) & RGB_MASK);
        EXPECT_TRUE(ImageLoad::stored(kind.bytes));
        EXPECT_EQ(QImageReader::allocationLimit(), 1);
    }
    EXPECT_TRUE(plainRead().isNull()) << "the PNG is past the limit after a BMP read too";
}

// Run-length data may skip pixels, by a jump or by ending a row early: they
// come out in the first colour of the table, whatever the memory the picture
// is decoded into held before (filled here with another index).
TEST(BmpFile, PixelsRunLengthDataSkipsAreTheFirstColour)
{
    const int side = 1000;
    const QByteArray bytes = BmpPictures::skippingBmp(side, side);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        {
            std::vector<char> earlier(size_t(side) * side + 4096, char(0xAB));
            ASSERT_EQ(earlier[side], char(0xAB));
        }
        const auto picture = BmpFile::decode(bytes, ImageLoad::pixelLimit);
        ASSERT_TRUE(picture);
        for (const int y : {0, side / 2, side - 1}) {
            EXPECT_EQ(picture->pixel(0, y), qRgb(5, 5, 5));
            EXPECT_EQ(picture->pixel(17, y), qRgb(9, 9, 9));
            EXPECT_EQ(picture->pixel(8, y), qRgb(0, 0, 0)) << "jumped over";
            EXPECT_EQ(picture->pixel(side - 1, y), qRgb(0, 0, 0)) << "past the row's end";
        }
    }
}

} // namespace
