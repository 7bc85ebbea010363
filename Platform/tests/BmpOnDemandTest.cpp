// A BMP scaled as its rows are decoded (BmpOnDemand, BmpRows): every kind
// gives the pixels of the one BMP reader (BmpFile, Qt's decoder) and the
// thumbnail of the picture decoded whole; run-length data of any shape and
// colour masks of any kind are read as Qt reads them; a file cut while its
// rows are read gives no thumbnail; and a huge picture's thumbnail is made
// without the picture at full size.
#include "BmpPictures.h"
#include "Platform/App/Sanitizers.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/BmpOnDemand.h"
#include "Platform/Image/BmpRows.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/ThumbnailRead.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Thumbnails/ThumbnailService.h"
#include "TestSupport/ChildRun.h"
#include "TestSupport/PeakMemory.h"
#include "TestSupport/TestPictures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using Platform::BmpFile;
using Platform::DescriptorSource;
using Platform::ImageLoad;
using vips::VImage;
using vips::VOption;

vips::VSource bytesSource(const QByteArray& bytes)
{
    return vips::VSource::new_from_memory(bytes.constData(), size_t(bytes.size()));
}

// The picture in BMP bytes a row at a time, in memory; none when it is
// left to the whole decode. Throws when its rows cannot be made.
// With `area`, only the pixels in it, as its rows and columns alone are asked for.
std::optional<VImage> readOnDemand(const QByteArray& bytes, const QRect& area = {})
{
    if (!Platform::VipsRuntime::ensureStarted())
        return std::nullopt;
    const vips::VSource source = bytesSource(bytes);
    const auto header = DescriptorSource::bmp(source);
    if (!header)
        return std::nullopt;
    const auto picture = Platform::BmpOnDemand::picture(source, *header);
    if (!picture)
        return std::nullopt;
    return Platform::PixelWatch::run(*picture, [&](const VImage& rows) {
        return (area.isEmpty() ? rows : rows.extract_area(area.x(), area.y(), area.width(), area.height())).copy_memory();
    });
}

// The largest difference of one sample; -1 when the pictures differ in size or bands.
double largestSampleDifference(const VImage& a, const VImage& b)
{
    if (a.width() != b.width() || a.height() != b.height() || a.bands() != b.bands())
        return -1;
    return (a.cast(VIPS_FORMAT_INT) - b.cast(VIPS_FORMAT_INT)).abs().max();
}

// As ThumbnailRead scales a picture. Marked as read top to bottom, as
// BmpOnDemand marks its pictures: the pixels come out the same, and a tall
// narrow picture is scaled in a moment rather than minutes.
VImage scaledAsThumbnail(const VImage& picture, int side)
{
    VImage inOrder = picture.copy();
    inOrder.set(VIPS_META_SEQUENTIAL, 1);
    VOption* const options = VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN);
    return inOrder.thumbnail_image(side, options->set("no_rotate", true)).copy_memory();
}

// An odd width pads every kind's rows.
constexpr int kindWidth = 601;
constexpr int kindHeight = 403;

quint32 mixedValue(int x, int y) { return quint32(x) * 2654435761u ^ quint32(y) * 40503u; }
quint32 diagonalIndex(int x, int y) { return quint32(x + 3 * y) % 256; }

// A BMP of the kinds' size, `bits` a pixel, compressed as `compression`,
// with the table (or masks) given and each pixel's value from `pixel`.
template <typename Pixel>
QByteArray kindBmp(int bits, int compression, const QByteArray& table, Pixel pixel, bool topDown = false)
{
    return BmpPictures::bmp(kindWidth, topDown ? -kindHeight : kindHeight, bits, compression, table,
                            BmpPictures::storedRows(kindWidth, kindHeight, bits, pixel, topDown));
}

QByteArray colourMasks(quint32 red, quint32 green, quint32 blue)
{
    return BmpPictures::le32(red) + BmpPictures::le32(green) + BmpPictures::le32(blue);
}

QByteArray os2HeaderBmp()
{
    const QByteArray table = BmpPictures::colourTable(256, 3);
    const QByteArray rows = BmpPictures::storedRows(kindWidth, kindHeight, 8, diagonalIndex);
    const qint64 at = 14 + 12 + table.size();
    return "BM" + BmpPictures::le32(at + rows.size()) + BmpPictures::le32(0) + BmpPictures::le32(at)
           + BmpPictures::le32(12) + BmpPictures::le16(kindWidth) + BmpPictures::le16(kindHeight)
           + BmpPictures::le16(1) + BmpPictures::le16(8) + table + rows;
}

QByteArray drawnBmp(QImage::Format format)
{
    return BmpPictures::qtBmp(BmpPictures::drawn(kindWidth, kindHeight, format));
}

// 4,194,305 x 1 in 4 bits: a run, jumps across, and a run and a literal run
// cut at the row's end.
QByteArray wideBmp()
{
    constexpr int width = 4'194'305;
    BmpPictures::RunData data{true, {}};
    data.run(200, 3);
    for (int x = 200; x + 255 < width - 100; x += 255)
        data.jump(255, 0);
    data.run(255, 7);
    data.literal(9, 4);
    data.end();
    return data.bmp(width, 1);
}

struct BmpKind {
    const char* name;
    std::function<QByteArray()> bytes;
};

const BmpKind bmpKinds[] = {
    {"24-bit", [] { return drawnBmp(QImage::Format_RGB32); }},
    // Qt writes a picture of up to 16 colours in 4 bits.
    {"4-bit indexed", [] { return drawnBmp(QImage::Format_Indexed8); }},
    {"8-bit indexed", [] { return kindBmp(8, 0, BmpPictures::colourTable(256), diagonalIndex); }},
    {"8-bit indexed past its table",
     [] { return kindBmp(8, 0, BmpPictures::colourTable(20), [](int x, int y) { return quint32(x / 3 + y) % 40; }); }},
    {"1-bit", [] { return drawnBmp(QImage::Format_Mono); }},
    {"1-bit of one colour",
     [] {
         return kindBmp(1, 0, BmpPictures::colourTable(1), [](int x, int y) { return quint32(x / 5 ^ y / 3) & 1; });
     }},
    {"8-bit run-length", [] { return BmpPictures::runLengthBmp(kindWidth, kindHeight); }},
    {"8-bit run-length that skips", [] { return BmpPictures::skippingBmp(kindWidth, kindHeight); }},
    {"8-bit run-length of every turn", [] { return BmpPictures::everyTurnBmp(kindWidth, kindHeight, false); }},
    {"4-bit run-length of every turn", [] { return BmpPictures::everyTurnBmp(kindWidth, kindHeight, true); }},
    // What Qt's decoder reads otherwise than the file's writer meant.
    {"8-bit run-length whose runs pass their rows' ends",
     [] { return BmpPictures::spillingBmp(kindWidth, kindHeight, false); }},
    {"4-bit run-length whose runs pass their rows' ends",
     [] { return BmpPictures::spillingBmp(kindWidth, kindHeight, true); }},
    {"8-bit run-length with a literal run cut at the bottom row's end",
     [] { return BmpPictures::cutLiteralBmp(kindWidth, kindHeight, false); }},
    {"4-bit run-length with a literal run cut at the bottom row's end",
     [] { return BmpPictures::cutLiteralBmp(kindWidth, kindHeight, true); }},
    {"8-bit run-length 63 wide jumping far up", [] { return BmpPictures::jumpingBmp(63, 1000, false); }},
    {"8-bit run-length going on past its top row", [] { return BmpPictures::pastTopBmp(kindWidth, kindHeight, false); }},
    {"8-bit run-length 16 wide and 70,000 tall", BmpPictures::narrowBmp},
    // Data that writes over what it wrote before, again and again.
    {"8-bit run-length 1 wide, each row's runs going on to the bottom row's end",
     [] { return BmpPictures::runsToTheBottomBmp(2'000); }},
    {"8-bit run-length sweeping the whole picture again and again",
     [] { return BmpPictures::sweptBmp(kindWidth, 24); }},
    // Runs that start again and again from their row's start, each on
    // through the 63 rows under it.
    {"8-bit run-length 1 wide, 2 runs of 255 from each row's start",
     [] { return BmpPictures::restartingBmp(1, 5'000, 2); }},
    {"8-bit run-length 1 wide, 8 runs of 255 from each row's start",
     [] { return BmpPictures::restartingBmp(1, 3'000, 8); }},
    {"8-bit run-length 1 wide, 40 runs of 255 from each row's start",
     [] { return BmpPictures::restartingBmp(1, 1'000, 40); }},
    {"4-bit run-length 1 wide, 40 runs of 255 from each row's start",
     [] { return BmpPictures::restartingBmp(1, 1'000, 40, true); }},
    {"8-bit run-length 3 wide, runs of 255 from each row's start and its last pixel",
     [] { return BmpPictures::restartingBmp(3, 2'000, 5); }},
    {"8-bit run-length 4 wide, runs back and forth", [] { return BmpPictures::backAndForthBmp(3'000); }},
    {"4-bit run-length 4,194,305 wide", wideBmp},
    {"16-bit", [] { return kindBmp(16, 0, {}, mixedValue); }},
    {"16-bit bit fields, 5-6-5", [] { return kindBmp(16, 3, colourMasks(0xF800, 0x07E0, 0x001F), mixedValue); }},
    {"32-bit bit fields of 10 bits",
     [] { return kindBmp(32, 3, colourMasks(0x3FF00000, 0x000FFC00, 0x000003FF), mixedValue); }},
    {"32-bit, its fourth byte unused", [] { return kindBmp(32, 0, {}, mixedValue); }},
    {"32-bit with alpha", [] { return BmpPictures::alphaBmp(kindWidth, kindHeight); }},
    {"32-bit with alpha, no bit fields", [] { return BmpPictures::alphaBmp(kindWidth, kindHeight, false); }},
    {"24-bit top down", [] { return kindBmp(24, 0, {}, mixedValue, true); }},
    {"8-bit after an OS/2 1.x header", os2HeaderBmp},
};

// From memory and from a file: the pixels are the whole decode's, and the
// thumbnail ThumbnailRead makes a row at a time is the whole picture's
// scaled as before.
TEST(BmpOnDemand, EveryKindGivesTheWholeDecodesPixelsAndThumbnail)
{
    constexpr int side = 200;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const BmpKind& kind : bmpKinds) {
        SCOPED_TRACE(kind.name);
        const QByteArray bytes = kind.bytes();
        const auto whole = BmpFile::picture(bytes, ImageLoad::pixelLimit);
        ASSERT_TRUE(whole);
        const auto rows = readOnDemand(bytes);
        ASSERT_TRUE(rows) << "left to the whole decode";
        EXPECT_EQ(largestSampleDifference(*rows, *whole), 0);
        EXPECT_EQ(rows->interpretation(), whole->interpretation());
        EXPECT_DOUBLE_EQ(rows->xres(), whole->xres());

        const VImage expected = scaledAsThumbnail(*whole, side);
        EXPECT_LE(largestSampleDifference(Platform::ThumbnailRead::of(bytesSource(bytes), side), expected), 1);
        const QString file = folder.filePath(QStringLiteral("picture.bmp"));
        ASSERT_TRUE(BmpPictures::writeAll(file, bytes));
        for (const auto use : {DescriptorSource::Use::preview, DescriptorSource::Use::pixels}) {
            const auto source = DescriptorSource::open(file, use);
            ASSERT_TRUE(source);
            EXPECT_LE(largestSampleDifference(Platform::ThumbnailRead::of(*source, side), expected), 1);
            EXPECT_TRUE(DescriptorSource::intact(*source));
        }
    }
}

// Run-length data as it comes: runs and literal runs of any length, ends of
// rows, jumps and ends of the picture in any order, in pictures of any
// size, so that runs pass their row's end (one after another, on through
// several rows), literal runs are cut off and the rest of them read as
// commands, jumps leave the picture, and data goes on past its top row,
// ends inside a command, or ends with bytes after its end. Every stream Qt's
// decoder reads to a picture is read a row at a time, pixel for pixel as it
// reads it; the rest is none either way.
TEST(BmpOnDemand, RunLengthDataOfAnyShapeIsReadAsQtReadsIt)
{
    QRandomGenerator random(20'240'611);
    int decoded = 0;
    for (int round = 0; round < 800; ++round) {
        const int wide = 1 + int(random.bounded(40));
        // One picture in eight tall enough for jumps far up.
        const int high = 1 + int(random.bounded(random.bounded(8) == 0 ? 700 : 40));
        const bool fourBit = random.bounded(2) == 1;
        const auto upTo = [&](int most) { return 1 + int(random.bounded(std::max(most, 1))); };
        QByteArray data;
        // Runs fit what is left of their row, but in a third of the pictures,
        // where one in eight is of any length.
        const bool wild = random.bounded(3) == 0;
        int x = 0;
        const auto length = [&](int least) {
            const int room = wide - x;
            return (wild && random.bounded(8) == 0) || room < least ? std::min(255, least - 1 + upTo(300))
                                                                    : std::min(255, least - 1 + upTo(room - least + 1));
        };
        const int commands = int(random.bounded(6 * high));
        for (int i = 0; i < commands; ++i) {
            int what = int(random.bounded(22));
            // A row that is full ends.
            if (!wild && what < 14 && wide - x < (what < 10 ? 1 : 3))
                what = 14;
            if (what < 10) {
                const int count = length(1);
                data += char(count);
                data += char(random.bounded(256));
                x += count;
            } else if (what < 14) {
                const int count = length(3);
                data += '\0';
                data += char(count);
                const int bytes = fourBit ? (count + 1) / 2 : count;
                for (int b = 0; b < bytes + bytes % 2; ++b)
                    data += char(random.bounded(256));
                x += count;
            } else if (what < 18) {
                data += QByteArray("\0\0", 2);
                x = 0;
            } else if (what < 19) {
                const int right = int(random.bounded(wide + 2));
                data += QByteArray("\0\2", 2);
                data += char(right);
                data += char(random.bounded(high > 40 ? 256 : 4));
                x = std::min(x + right, wide - 1);
            } else if (what < 20) {
                // Runs of 255 one after another, on through the rows below.
                for (int run = upTo(6); run > 0; --run) {
                    data += char(255);
                    data += char(random.bounded(256));
                }
                x = wide;
            } else if (random.bounded(8) == 0) {
                data += QByteArray("\0\1", 2);
            }
        }
        switch (random.bounded(12)) {
        case 0: break; // no end
        case 1: data.chop(1); break; // cut inside a command
        case 2: data += '\0'; break; // a lone zero
        case 3: data += QByteArray("\0\1", 2) + QByteArray(1 + int(random.bounded(9)), char(random.bounded(256))); break;
        default: data += QByteArray("\0\1", 2); break;
        }
        const int colours = fourBit ? 16 : 1 + int(random.bounded(256));
        const QByteArray bytes =
            BmpPictures::bmp(wide, high, fourBit ? 4 : 8, fourBit ? 2 : 1, BmpPictures::colourTable(colours), data);
        SCOPED_TRACE(bytes.toHex().toStdString());
        const auto whole = BmpFile::picture(bytes, ImageLoad::pixelLimit);
        decoded += whole ? 1 : 0;
        std::optional<VImage> rows;
        EXPECT_NO_THROW(rows = readOnDemand(bytes));
        ASSERT_EQ(rows.has_value(), whole.has_value()) << (whole ? "decoded whole, none a row at a time"
                                                                 : "taken a row at a time, none whole");
        if (!rows)
            continue;
        EXPECT_EQ(largestSampleDifference(*rows, *whole), 0);
        // And any part of it alone.
        const int left = int(random.bounded(wide));
        const int top = int(random.bounded(high));
        const QRect area(left, top, upTo(wide - left), upTo(high - top));
        const auto part = readOnDemand(bytes, area);
        ASSERT_TRUE(part);
        EXPECT_EQ(largestSampleDifference(*part, whole->extract_area(area.x(), area.y(), area.width(), area.height())), 0)
            << "from " << left << ", " << top;
    }
    std::printf("[   RUNS   ] %d of 800 decoded, whole and a row at a time\n", decoded);
    EXPECT_GT(decoded, 400);
    EXPECT_LT(decoded, 780) << "streams that Qt's decoder gives no picture of, or that have no end";
}

// Data that writes over what it wrote before, again and again, as a row's
// runs going on through the rows under it do: from any row, runs of any
// length on through the rows below, jumps of (0, 0) back to the row's last
// pixel and up, literal runs, single pixels and ends of line, in pictures
// narrow and wide, from four seeds. Any part of each is read as the whole
// decode gives it, however little of the data last wrote there, and however
// far apart in the data the commands that write last in a few bytes lie.
TEST(BmpOnDemand, DataThatWritesOverItselfIsReadAsQtReadsIt)
{
    for (const quint32 seed : {19'990'315u, 20'250'101u, 31'337u, 4'242'424u}) {
        QRandomGenerator random(seed);
        for (int round = 0; round < 300; ++round) {
            SCOPED_TRACE(seed);
            SCOPED_TRACE(round);
            // Some of them wider than a cell of the picture (BmpRunIndex).
            const int wide = 1 + int(random.bounded(random.bounded(3) == 0 ? 300 : 24));
            const int high = 1 + int(random.bounded(120));
            const bool fourBit = random.bounded(4) == 0;
            BmpPictures::RunData data{fourBit, {}};
            // One in four long enough that what writes last in a cell lies far apart.
            const int commands = 1 + int(random.bounded(random.bounded(4) == 0 ? 4'000 : 400));
            for (int i = 0; i < commands; ++i) {
                const int what = int(random.bounded(16));
                if (what < 7)
                    data.run(1 + int(random.bounded(255)), int(random.bounded(16)));
                else if (what < 9)
                    data.jump(0, 0);
                else if (what < 10)
                    data.jump(int(random.bounded(4)), int(random.bounded(high)));
                else if (what < 11)
                    data.literal(3 + int(random.bounded(40)), int(random.bounded(16)));
                else if (what < 12)
                    data.run(1, int(random.bounded(16)));
                else if (what < 13)
                    data.endOfLine();
                else
                    for (int run = 1 + int(random.bounded(40)); run > 0; --run)
                        data.run(255, int(random.bounded(16)));
            }
            data.end();
            const QByteArray bytes = data.bmp(wide, high);
            SCOPED_TRACE(bytes.toHex().toStdString());
            const auto whole = BmpFile::picture(bytes, ImageLoad::pixelLimit);
            ASSERT_TRUE(whole);
            const auto rows = readOnDemand(bytes);
            ASSERT_TRUE(rows);
            EXPECT_EQ(largestSampleDifference(*rows, *whole), 0);
            for (int part = 0; part < 3; ++part) {
                const int left = int(random.bounded(wide));
                const int top = int(random.bounded(high));
                const QRect area(left, top, 1 + int(random.bounded(wide - left)), 1 + int(random.bounded(high - top)));
                const auto read = readOnDemand(bytes, area);
                ASSERT_TRUE(read);
                EXPECT_EQ(largestSampleDifference(*read, whole->extract_area(area.x(), area.y(), area.width(), area.height())),
                          0)
                    << "from " << left << ", " << top;
            }
        }
    }
}

// Masks of any bits, any number of them, contiguous or not, wider than 8
// bits or none, with alpha or not, over any pixels.
TEST(BmpOnDemand, ColourMasksOfAnyKindAreReadAsQtReadsThem)
{
    QRandomGenerator random(19'700'101);
    int refused = 0;
    const auto mask = [&]() -> quint32 {
        switch (random.bounded(12)) {
        case 0: return 0;
        case 1: return random.generate();
        case 2: return 0xFFFFFFFF;
        default: {
            const int bits = 1 + int(random.bounded(16));
            return quint32(((quint64(1) << bits) - 1) << random.bounded(33 - bits));
        }
        }
    };
    for (int round = 0; round < 300; ++round) {
        const int wide = 1 + int(random.bounded(30));
        const int high = 1 + int(random.bounded(30));
        const int bits = random.bounded(2) ? 32 : 16;
        const auto anyValue = [&](int, int) { return random.generate(); };
        const QByteArray pixels = BmpPictures::storedRows(wide, high, bits, anyValue);
        const quint32 masks[4] = {mask(), mask(), mask(), random.bounded(3) ? mask() : 0xFF000000u};
        QByteArray bytes;
        switch (random.bounded(3)) {
        case 0:
            bytes = BmpPictures::bmp(wide, high, bits, 3, colourMasks(masks[0], masks[1], masks[2]), pixels);
            break;
        case 1: bytes = BmpPictures::windows5Bmp(wide, high, bits, 3, masks, pixels); break;
        default: bytes = BmpPictures::windows5Bmp(wide, high, bits, 0, masks, pixels); break;
        }
        SCOPED_TRACE(bytes.toHex().toStdString());
        const auto whole = BmpFile::picture(bytes, ImageLoad::pixelLimit);
        const auto rows = readOnDemand(bytes);
        ASSERT_EQ(rows.has_value(), whole.has_value());
        if (rows) {
            EXPECT_EQ(largestSampleDifference(*rows, *whole), 0);
        }
        refused += whole ? 0 : 1;
    }
    EXPECT_GT(refused, 0) << "no mask of all 32 bits";
    EXPECT_LT(refused, 150);
}

// Cut to half once opened, for a preview and for the pixels: the rows past
// the cut cannot be read, and the thumbnail is none, however far the
// reading went.
TEST(BmpOnDemand, ABmpCutWhileItsRowsAreReadGivesNoThumbnail)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("cut.bmp"));
    const QByteArray name = QFile::encodeName(file);
    for (const char* kind : {"24-bit", "8-bit run-length of every turn"}) {
        SCOPED_TRACE(kind);
        const auto found = std::find_if(std::begin(bmpKinds), std::end(bmpKinds),
                                        [&](const BmpKind& one) { return qstrcmp(one.name, kind) == 0; });
        ASSERT_NE(found, std::end(bmpKinds));
        const QByteArray bytes = found->bytes();
        for (const auto use : {DescriptorSource::Use::preview, DescriptorSource::Use::pixels}) {
            ASSERT_TRUE(BmpPictures::writeAll(file, bytes));
            const auto source = DescriptorSource::open(file, use);
            ASSERT_TRUE(source);
            ASSERT_EQ(::truncate(name.constData(), bytes.size() / 2), 0);
            bool made = false;
            try {
                Platform::ThumbnailRead::of(*source, 200);
                made = true;
            } catch (const vips::VError&) {
                vips_error_clear();
            }
            EXPECT_FALSE(made && DescriptorSource::intact(*source));
        }
    }
}

// In a child process that measures peaks: libvips started and held to four
// workers (each holds the rows it shrinks), and warmed on the thumbnail of
// `small`, a BMP; why not, or nothing.
std::string startedForPeaks(const QString& small)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return "libvips did not start";
    vips_concurrency_set(4);
    if (Platform::ThumbnailService::picture(small, 520).isNull())
        return "no thumbnail of the small BMP";
    return {};
}

// Pictures of 200 megapixels in small BMPs: 14,142 x 14,142 in a 64-byte
// 8-bit run-length BMP that holds only its end (all of it the first
// colour), 14,000 x 14,000 in 1.6 MB of 4-bit runs, and run-length data
// that Qt's decoder reads otherwise than its writer meant (see BmpRunWalk),
// which was once left to the whole decode: 14,142 x 14,142 in 290 bytes
// whose run passes its row's end, and in 488 whose literal run is cut at
// the bottom row's end, the rest of it read as ends of line and runs; and
// 63 x 3,174,603 in 70 whose one run, after a jump, passes its row's end.
// In a fresh process, with libvips started on a smaller BMP's thumbnail
// first and held to four workers (each holds the rows it shrinks), the
// island's preview of each grows the process by less than a byte a pixel at
// its peak: the picture is never held whole. Decoded whole, the first two
// grew it by 799 and 783 MB, and the last three by 805, 805 and 1,400 MB
// (and took minutes: 400 s for the last); a row at a time, by 63 to 89 MB
// (8 workers: 122 and 119). Pictures wider or taller than libvips holds, in
// 64 and 70 bytes, are none, as a picture of another kind that size is:
// they once grew it by 808 MB and 1.38 GB to give a single pixel.
TEST(BmpOnDemand, AHugePicturesThumbnailNeverHoldsItAtFullSize)
{
    TestSupport::CaseFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString small = folder.filePath(QStringLiteral("small.bmp"));
    const auto runs = [](int width, int height, const QByteArray& data) {
        return BmpPictures::bmp(width, height, 8, 1, BmpPictures::colourTable(2), data);
    };
    // Jumps right along a row, 255 pixels each.
    const auto across = [](int jumps) {
        QByteArray data;
        for (int i = 0; i < jumps; ++i)
            data += QByteArray("\0\2\xFF\0", 4);
        return data;
    };
    const struct {
        const char* name;
        int width;
        int height;
        std::function<QByteArray()> bytes;
        qint64 size;
        QSize thumbnail;  // 0 x 0 when the picture is none
    } huge[] = {
        {"ends.bmp", 14'142, 14'142, [&] { return runs(14'142, 14'142, QByteArray("\0\1", 2)); }, 64, {520, 520}},
        {"runs.bmp", 14'000, 14'000, [] { return TestSupport::runLengthBmp(14'000, 14'000); }, 0, {520, 520}},
        // A row up, to its last pixel, and a run of 255 from there.
        {"past its row.bmp", 14'142, 14'142,
         [&] { return runs(14'142, 14'142, QByteArray("\0\2\0\1", 4) + across(55) + QByteArray("\xFF\1\0\1", 4)); },
         290, {520, 520}},
        // Two pixels before the bottom row's end, a literal run of 198: two
        // indices, and 49 ends of line each followed by a run of 255.
        {"cut.bmp", 14'142, 14'142,
         [&] {
             QByteArray literal("\0\xC6\1\1", 4);
             for (int i = 0; i < 49; ++i)
                 literal += QByteArray("\0\0\xFF\1", 4);
             return runs(14'142, 14'142, across(55) + QByteArray("\0\2\x72\0", 4) + literal + QByteArray("\0\1", 2));
         },
         488, {520, 520}},
        {"jump.bmp", 63, 3'174'603,
         [&] { return runs(63, 3'174'603, QByteArray("\0\2\x1F\1\xFF\1\0\1", 8)); }, 70, {1, 520}},
        {"wide.bmp", 200'000'000, 1, [&] { return runs(200'000'000, 1, QByteArray("\0\1", 2)); }, 64, {0, 0}},
        {"tall.bmp", 1, 200'000'000,
         [&] { return runs(1, 200'000'000, QByteArray("\0\2\0\1\xFF\1\0\1", 8)); }, 70, {0, 0}},
    };
    if (!folder.inherited()) {
        ASSERT_TRUE(BmpPictures::writeAll(small, BmpPictures::runLengthBmp(1200, 1000)));
        for (const auto& picture : huge)
            ASSERT_TRUE(BmpPictures::writeAll(folder.filePath(QString::fromLatin1(picture.name)), picture.bytes()));
    }
    for (const auto& picture : huge) {
        if (picture.size > 0) {
            ASSERT_EQ(QFile(folder.filePath(QString::fromLatin1(picture.name))).size(), picture.size) << picture.name;
        }
    }
    // What each grew the process by at its peak, in bytes, and the
    // thumbnail's size, one picture a line.
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([&]() -> std::string {
        if (const std::string why = startedForPeaks(small); !why.empty())
            return why;
        std::string grown;
        for (const auto& picture : huge) {
            if (!TestSupport::peakSetBack())
                return "the peak could not be set back";
            const qint64 before = TestSupport::peakResidentBytes();
            const QString path = folder.filePath(QString::fromLatin1(picture.name));
            const QImage thumbnail = Platform::ThumbnailService::picture(path, 520);
            grown += std::to_string(TestSupport::peakResidentBytes() - before) + " "
                     + std::to_string(thumbnail.width()) + " " + std::to_string(thumbnail.height()) + "\n";
        }
        return grown;
    }, {}, std::chrono::seconds(600 * Platform::Sanitizers::slowdown));
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.answer;
    const QList<QByteArray> grown = QByteArray::fromStdString(outcome.answer).trimmed().split('\n');
    ASSERT_EQ(grown.size(), qsizetype(std::size(huge))) << outcome.answer;
    for (size_t i = 0; i < std::size(huge); ++i) {
        SCOPED_TRACE(huge[i].name);
        const QList<QByteArray> line = grown[qsizetype(i)].split(' ');
        ASSERT_EQ(line.size(), 3) << outcome.answer;
        bool number = false;
        const qint64 grew = line[0].toLongLong(&number);
        ASSERT_TRUE(number) << outcome.answer;
        EXPECT_EQ(line[1].toInt(), huge[i].thumbnail.width()) << "the thumbnail's width";
        EXPECT_EQ(line[2].toInt(), huge[i].thumbnail.height()) << "the thumbnail's height";
        std::printf("[   PEAK   ] %s grew %lld MB\n", huge[i].name, static_cast<long long>(grew / 1'000'000));
        // A sanitizer's runtime keeps freed memory aside and adds its own to every block.
        const qint64 pixels = qint64(huge[i].width) * huge[i].height;
        EXPECT_TRUE(Platform::Sanitizers::present || grew < pixels)
            << "grew " << grew / 1'000'000 << " MB at its peak for " << pixels / 1'000'000 << " megapixels";
    }
}

// A 280-byte run-length BMP whose header claims 262,145 x 4,980,756 (1.3
// million megapixels), whose data writes at the bottom row's start, jumps
// 53 times 255 rows up and writes there: BmpRows refuses it by the picture
// it claims before holding anything by that picture (what its data writes
// spans 13,515 rows, 3.5 GB of it). Its one caller refuses such a picture
// first, but the rows were once noted by the size the header claimed, 21 GB
// for this one. In a fresh process, held to 2 GB more than it has mapped
// (but under a sanitizer, whose runtime maps terabytes), so that a reader
// that tried fails rather than takes the machine.
TEST(BmpOnDemand, RowsOfARunLengthPictureLargerThanAnyReadAreRefusedBeforeAnythingIsHeldByIt)
{
    QByteArray data("\x05\x01", 2);
    for (int i = 0; i < 53; ++i)
        data += QByteArray("\0\2\0\xFF", 4);
    data += QByteArray("\x05\x01\0\1", 4);
    const QByteArray bytes = BmpPictures::bmp(262'145, 4'980'756, 8, 1, BmpPictures::colourTable(2), data);
    ASSERT_EQ(bytes.size(), 280);
    const auto header = BmpFile::header(bytes.first(std::min<qsizetype>(bytes.size(), BmpFile::headerBytes)), bytes.size());
    ASSERT_TRUE(header) << "a header of sane fields";
    const TestSupport::ChildOutcome outcome = TestSupport::runInChild([&]() -> std::string {
        if (!Platform::Sanitizers::present) {
            QFile statm(QStringLiteral("/proc/self/statm"));
            if (!statm.open(QIODevice::ReadOnly))
                return "the process's size could not be read";
            const rlim_t mapped = rlim_t(statm.readAll().split(' ').value(0).toLongLong()) * rlim_t(::sysconf(_SC_PAGESIZE));
            const rlimit held{mapped + (rlim_t(2) << 30), mapped + (rlim_t(2) << 30)};
            if (::setrlimit(RLIMIT_AS, &held) != 0)
                return "the process could not be held";
        }
        if (!TestSupport::peakSetBack())
            return "the peak could not be set back";
        const qint64 before = TestSupport::peakResidentBytes();
        const auto rows = Platform::BmpRows::of(*header, bytes.size(), [&](qint64 offset, char* into, qint64 count) {
            if (offset < 0 || count < 0 || offset + count > bytes.size())
                return false;
            std::memcpy(into, bytes.constData() + offset, size_t(count));
            return true;
        });
        return std::string(rows ? "taken " : "refused ") + std::to_string(TestSupport::peakResidentBytes() - before);
    });
    ASSERT_TRUE(outcome.exited && outcome.status == 0) << outcome.answer << " (signal " << outcome.signal << ")";
    const QList<QByteArray> answer = QByteArray::fromStdString(outcome.answer).split(' ');
    ASSERT_EQ(answer.size(), 2) << outcome.answer;
    EXPECT_EQ(answer[0], "refused");
    EXPECT_LT(answer[1].toLongLong(), 50'000'000) << "grew " << answer[1].toLongLong() / 1'000'000 << " MB";
}

} // namespace
