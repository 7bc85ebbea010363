// Where a BMP's run-length data writes (BmpRunIndex): decoding a picture a
// few rows at a time, finding each few rows' pieces costs in proportion to
// the pieces found, and the data walked for all of them grows with the data
// and the picture, never with their product, however the data's runs go on
// past their rows or sweep the picture again and again.
#include "BmpPictures.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/BmpRunIndex.h"
#include "Platform/Image/BmpRunWalk.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Platform::BmpFile;
using Platform::BmpRunIndex;
using Platform::BmpRunWalk;

struct HeldFile {
    const QByteArray& bytes;
    int operator()(qint64 at) const { return at >= 0 && at < bytes.size() ? uchar(bytes[at]) : -1; }
};

struct Shape {
    const char* name;
    std::function<QByteArray()> bytes;
};

const Shape shapes[] = {
    // 20,000 rows in 6.3 MB: each strip of a few rows was once found among
    // every piece of the rows above it, and each of those walked: 63 s for
    // a thumbnail, against 0.3 s for Qt's whole decode.
    {"1 wide, each row's runs going on to the bottom row's end", [] { return BmpPictures::runsToTheBottomBmp(20'000); }},
    // 4,096 x 4,096 in 34 MB: every strip looked through all 1.2 million
    // pieces for the few hundred that write in it.
    {"swept whole 256 times", [] { return BmpPictures::sweptBmp(4'096, 256); }},
    {"rows of runs", [] { return BmpPictures::runLengthBmp(1'200, 1'000); }},
    {"runs passing their rows' ends", [] { return BmpPictures::spillingBmp(1'200, 1'000, false); }},
    {"a literal run cut at the bottom row's end", [] { return BmpPictures::cutLiteralBmp(1'200, 1'000, true); }},
    {"skips", [] { return BmpPictures::skippingBmp(1'200, 1'000); }},
    {"16 wide and 70,000 tall", BmpPictures::narrowBmp},
};

TEST(BmpRunIndex, AFewRowsPiecesCostWhatTheyAreAndAllOfThemGrowWithTheDataAndThePicture)
{
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const QByteArray bytes = shape.bytes();
        const std::optional<BmpFile::Header> header = BmpFile::whole(bytes);
        ASSERT_TRUE(header);
        const BmpRunWalk walk(*header);
        BmpRunIndex index(walk, header->height);
        const std::optional<BmpRunWalk::Place> end =
            walk.walkAll(HeldFile{bytes}, [&](const BmpRunWalk::Place& next, qint64 first, qint64 past) {
                index.noteCommand(next, first, past);
            });
        ASSERT_TRUE(end);
        index.finish(*end);
        const qint64 data = bytes.size() - header->pixelsAt;
        const qint64 picture = walk.stride() * header->height;
        // Strips as thin as a thumbnail's, and a row at a time.
        for (const int rows : {1, 16, 128}) {
            SCOPED_TRACE(rows);
            qint64 strips = 0;
            qint64 looked = 0;
            qint64 found = 0;
            qint64 walked = 0;
            for (int top = 0; top < header->height; top += rows, ++strips) {
                const qint64 from = top * walk.stride();
                const qint64 to = std::min(top + rows, header->height) * walk.stride();
                qint64 last = -1;
                looked += index.writing(from, to, [&](const BmpRunWalk::Place& place, qint64 until) {
                    EXPECT_GT(place.at, last) << "out of the data's order";
                    last = place.at;
                    ++found;
                    walked += until - place.at;
                });
            }
            std::printf("[  PIECES  ] %s, %d rows a strip: %lld pieces, %lld found, %lld looked at, %lld of %lld "
                        "bytes walked\n",
                        shape.name, rows, static_cast<long long>(index.pieces()), static_cast<long long>(found),
                        static_cast<long long>(looked), static_cast<long long>(walked),
                        static_cast<long long>(data));
            EXPECT_LE(looked, 2 * found + 4 * strips);
            EXPECT_LE(walked, 4 * (data + picture));
        }
    }
}

} // namespace
