// Where the writing of a BMP's run-length data shows (BmpRunIndex): decoding
// a picture a few rows at a time, each few rows walk no more than the
// commands that write last in them, as a whole walk finds them, and a little
// data around each; and the data walked for all of them grows with the data
// and the picture, never with their product, however the data's runs go on
// past their rows, start again and again from their row's start, or sweep
// the picture again and again.
#include "BmpPictures.h"
#include "Platform/Image/BmpFile.h"
#include "Platform/Image/BmpRunIndex.h"
#include "Platform/Image/BmpRunWalk.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

namespace {

using Platform::BmpFile;
using Platform::BmpRunIndex;
using Platform::BmpRunWalk;

struct HeldFile {
    const QByteArray& bytes;
    int operator()(qint64 at) const { return at >= 0 && at < bytes.size() ? uchar(bytes[at]) : -1; }
};

// What each cell of the picture needs walked, found by a whole walk alone:
// each command that writes last in one of its bytes, with nearAtMost bytes
// of data around it (BmpRunIndex's cells: a row's bytes 256 at a time).
std::vector<qint64> cellsNeeds(const BmpRunWalk& walk, const QByteArray& bytes, int height)
{
    const qint64 cellsPerRow = (walk.stride() + BmpRunIndex::cellLength - 1) / BmpRunIndex::cellLength;
    // The data's offset of the command that writes each byte last, and the
    // length of each command.
    std::vector<quint32> last(size_t(walk.stride() * height), 0);
    std::vector<quint32> lengths;
    qint64 at = walk.start().at;
    walk.walkAll(HeldFile{bytes}, [&](const BmpRunWalk::Place& next, qint64 first, qint64 past) {
        std::fill(last.begin() + first, last.begin() + past, quint32(at));
        lengths.resize(std::max<size_t>(lengths.size(), size_t(at + 1)));
        lengths[size_t(at)] = quint32(next.at - at);
        at = next.at;
    });
    std::vector<qint64> needs(size_t(height * cellsPerRow), 0);
    std::vector<quint32> writers;
    for (qint64 row = 0; row < height; ++row)
        for (qint64 column = 0; column < walk.stride(); column += BmpRunIndex::cellLength) {
            const auto from = last.begin() + row * walk.stride() + column;
            writers.assign(from, from + std::min(BmpRunIndex::cellLength, walk.stride() - column));
            std::sort(writers.begin(), writers.end());
            writers.erase(std::unique(writers.begin(), writers.end()), writers.end());
            qint64& need = needs[size_t(row * cellsPerRow + column / BmpRunIndex::cellLength)];
            for (const quint32 writer : writers)
                need += writer == 0 ? 0 : lengths[writer] + BmpRunIndex::nearAtMost;
        }
    return needs;
}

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
    // Runs that start again and again from their row's start, each on
    // through the 63 rows under it.
    {"1 wide, 2 runs of 255 from each row's start", [] { return BmpPictures::restartingBmp(1, 1'000'000, 2); }},
    {"1 wide, 8 runs of 255 from each row's start", [] { return BmpPictures::restartingBmp(1, 250'000, 8); }},
    {"1 wide, 40 runs of 255 from each row's start", [] { return BmpPictures::restartingBmp(1, 50'000, 40); }},
    {"1 wide, 40 runs of 255 from each row's start, 4 bits",
     [] { return BmpPictures::restartingBmp(1, 50'000, 40, true); }},
    {"4 wide, runs back and forth", [] { return BmpPictures::backAndForthBmp(200'000); }},
};

TEST(BmpRunIndex, AFewRowsCostWhatShowsInThemAndAllOfThemGrowWithTheDataAndThePicture)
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
        ASSERT_TRUE(index.finish(walk, *end, bytes.size(), [&](qint64 offset, char* into, qint64 count) {
            if (offset < 0 || count < 0 || offset + count > bytes.size())
                return false;
            std::memcpy(into, bytes.constData() + offset, size_t(count));
            return true;
        }));
        const qint64 data = bytes.size() - header->pixelsAt;
        const qint64 picture = walk.stride() * header->height;
        const qint64 cellsPerRow = (walk.stride() + BmpRunIndex::cellLength - 1) / BmpRunIndex::cellLength;
        const qint64 cells = header->height * cellsPerRow;
        const std::vector<qint64> needs = cellsNeeds(walk, bytes, header->height);
        // Strips as thin as a thumbnail's, and a row at a time.
        for (const int rows : {1, 16, 128}) {
            SCOPED_TRACE(rows);
            qint64 looked = 0;
            qint64 walks = 0;
            qint64 walked = 0;
            qint64 overNeed = 0;
            for (int top = 0; top < header->height; top += rows) {
                const int count = std::min(rows, header->height - top);
                qint64 walkedHere = 0;
                looked += index.writing(top, count, 0, walk.stride(),
                                        [&](const BmpRunWalk::Place& place, qint64 until, qint64 first, qint64 past) {
                                            EXPECT_LE(top * walk.stride(), first);
                                            EXPECT_LT(first, past);
                                            EXPECT_LE(past, (top + count) * walk.stride());
                                            ++walks;
                                            walkedHere += until - place.at;
                                        });
                const auto from = needs.begin() + qint64(top) * cellsPerRow;
                const qint64 need = std::accumulate(from, from + qint64(count) * cellsPerRow, qint64(0));
                overNeed += walkedHere > need ? 1 : 0;
                walked += walkedHere;
            }
            EXPECT_EQ(overNeed, 0) << "strips that walk more than the commands writing last in their cells, and "
                                   << BmpRunIndex::nearAtMost << " bytes around each";
            std::printf("[  WALKED  ] %s, %d rows a strip: %lld of %lld cells noted, %lld looked at, %lld walks, "
                        "%lld of %lld bytes walked\n",
                        shape.name, rows, static_cast<long long>(index.cells()), static_cast<long long>(cells),
                        static_cast<long long>(looked), static_cast<long long>(walks), static_cast<long long>(walked),
                        static_cast<long long>(data));
            EXPECT_LE(looked, cells);
            EXPECT_LE(walked, 4 * (data + picture));
        }
    }
}

} // namespace
