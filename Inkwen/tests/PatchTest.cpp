/*
 * Checks the two filters that hide a region, pixelate and blur, and the cache that runs them. The
 * sizing rules are tested first as bare numbers, then whole patches are made through PatchCache
 * and read back as Bitmap pixels. The cache counts its filter runs, which is how the last test
 * tells a kept patch from one made again.
 */
#include "Inkwen/Drawing/PatchCache.h"
#include "Inkwen/Drawing/PatchFilters.h"
#include "Inkwen/Picture/Bitmap.h"
#include "Inkwen/Picture/Picture.h"

#include <gtest/gtest.h>

using namespace Inkwen;

namespace {

// Red and blue tiles, 3 wide and 5 high through whole-number division, so averaging over a larger
// area visibly changes the colours.
QImage stripes(int width, int height)
{
    QImage image(width, height, Picture::format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, (x / 3 + y / 5) % 2 ? QColor(250, 20, 20) : QColor(10, 10, 240));
    return image;
}

using Edges = std::vector<qint64>;

} // namespace

TEST(Patches, BlockSizesAndCells)
{
    struct Case {
        qint64 width, height;
        double unit;
        qint64 block;
    };
    // The values fit a fifth of the shorter side, held between 14 and 36 times the unit: 60 gives
    // 12, raised to 14; 800 gives 160, held at 36; 300 at unit 2 gives 60, inside 28 to 72.
    for (const Case& c : {Case{100, 60, 1, 14}, Case{1000, 800, 1, 36}, Case{400, 300, 2, 60}, Case{30, 10, 1, 14}})
        EXPECT_EQ(PatchFilters::blockSize(c.width, c.height, c.unit), c.block) << c.width << "×" << c.height;
    // 100 / 14 allows 7 cells of about 14.29, and each edge is rounded by itself, so cells are 14
    // or 15 wide and the last edge is exactly 100. No narrow cell is left over at the end.
    EXPECT_EQ(PatchFilters::cellEdgesForBlock(100, 14), (Edges{0, 14, 29, 43, 57, 71, 86, 100}));
    EXPECT_EQ(PatchFilters::cellEdgesForBlock(60, 14), (Edges{0, 15, 30, 45, 60}));
    EXPECT_EQ(PatchFilters::cellEdgesForBlock(10, 14), (Edges{0, 10}));
    EXPECT_EQ(PatchFilters::cellEdgesForBlock(30, 14), (Edges{0, 15, 30}));
    // A cell is at least one pixel, so a length of 1 gives one cell even when 5 are asked for.
    EXPECT_EQ(PatchFilters::cellEdges(1, 5), (Edges{0, 1}));
    EXPECT_EQ(PatchFilters::cellEdges(3, 10), (Edges{0, 1, 2, 3}));
}

TEST(Patches, ThirtyByTenPixelatesAsTwoCells)
{
    PatchCache cache;
    const QImage image = stripes(30, 10);
    const auto patch = cache.patch(MarkKind::pixelate, 1, image, 1, QRectF(0, 0, 30, 10));
    ASSERT_TRUE(patch);
    const auto bitmap = Bitmap::from(*patch);
    // (0, 0) and (14, 9) are opposite corners of the left cell, which is 15 by 10.
    EXPECT_EQ(bitmap->pixel(0, 0), bitmap->pixel(14, 9));
    EXPECT_EQ(bitmap->pixel(15, 0), bitmap->pixel(29, 9));
    // The mean of each cell, halves rounded up, computed here the long way.
    const auto source = Bitmap::from(image);
    for (int ch = 0; ch < 4; ++ch) {
        qint64 sum = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 15; ++x)
                sum += source->pixel(x, y)[ch];
        // The cell holds 150 pixels; adding 75 before the whole-number division rounds halves up.
        EXPECT_EQ(bitmap->pixel(3, 3)[ch], (sum + 75) / 150) << ch;
    }
}

TEST(Patches, BlurGrids)
{
    struct Case {
        qint64 width, height;
        double unit, radius;
        qint64 factor, gridWidth, gridHeight, half;
    };
    // The factor is a third of the radius, and the grid is the region divided by it, rounded up:
    // 1000 / 16 is 62.5, so 63. In the last case the radius of 24 is larger than the region, and a
    // grid of 2 by 2 remains.
    for (const Case& c : {Case{100, 60, 1, 12, 4, 25, 15, 3}, Case{1000, 800, 1, 48, 16, 63, 50, 3},
                          Case{10, 10, 2, 24, 8, 2, 2, 3}}) {
        const double r = PatchFilters::blurRadius(c.width, c.height, c.unit);
        EXPECT_EQ(r, c.radius);
        const auto grid = PatchFilters::blurGrid(c.width, c.height, r);
        EXPECT_EQ(grid.factor, c.factor);
        EXPECT_EQ(grid.width, c.gridWidth);
        EXPECT_EQ(grid.height, c.gridHeight);
        EXPECT_EQ(grid.halfWidth, c.half);
    }
}

TEST(Patches, OneColourComesBackUnchangedFromEitherFilter)
{
    QImage plain(90, 70, Picture::format);
    // The alpha of 200 makes sure that transparency comes through unchanged as well.
    plain.fill(QColor(40, 180, 90, 200));
    PatchCache cache;
    for (MarkKind kind : {MarkKind::blur, MarkKind::pixelate}) {
        const auto patch = cache.patch(kind, 7, plain, 1, QRectF(5, 5, 80, 60));
        ASSERT_TRUE(patch);
        EXPECT_EQ(Bitmap::from(*patch)->bytes, Bitmap::from(plain, QRectF(5, 5, 80, 60))->bytes);
    }
}

TEST(Patches, ARegionIsBlurredFromItsOwnPixelsOnly)
{
    QImage image(200, 200, Picture::format);
    image.fill(Qt::black);
    for (int y = 50; y < 150; ++y)
        for (int x = 50; x < 150; ++x)
            image.setPixelColor(x, y, Qt::white);
    PatchCache cache;
    // The region is exactly the white square. If the blur read the black around it, the patch
    // would darken towards its edges.
    const auto patch = cache.patch(MarkKind::blur, 3, image, 1, QRectF(50, 50, 100, 100));
    ASSERT_TRUE(patch);
    const auto bitmap = Bitmap::from(*patch);
    for (auto b : bitmap->bytes)
        ASSERT_EQ(b, 255);
}

TEST(Patches, BlurSmoothsWhatItCovers)
{
    const QImage image = stripes(120, 80);
    const auto blurred = PatchFilters::blur(*Bitmap::from(image), 24);
    const auto original = Bitmap::from(image);
    // Stripes three pixels wide vanish into an even mix.
    const auto a = blurred.pixel(40, 40), b = blurred.pixel(43, 40);
    // Before the blur the two pixels lie in neighbouring tiles, with red at 250 and 10.
    EXPECT_NEAR(a[0], b[0], 12);
    EXPECT_NE(a, original->pixel(40, 40));
}

TEST(Patches, TheCacheReturnsWhatItMadeAndKeepsItsBounds)
{
    const QImage image = stripes(100, 100);
    PatchCache cache;
    EXPECT_FALSE(cache.patch(MarkKind::arrow, 1, image, 1, QRectF(0, 0, 10, 10)));
    // 95 + 10 reaches past 100, and such a region is refused, not trimmed.
    EXPECT_FALSE(cache.patch(MarkKind::blur, 1, image, 1, QRectF(95, 95, 10, 10))) << "reaching outside";
    const auto first = cache.patch(MarkKind::blur, 1, image, 1, QRectF(0, 0, 20, 20));
    const qint64 runs = cache.filterRuns();
    const auto again = cache.patch(MarkKind::blur, 1, image, 1, QRectF(0, 0, 20, 20));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(cache.filterRuns(), runs) << "no second filtering";
    // QImage copies share their pixels, so equal addresses mean the same stored image. The first
    // result is still held here, so its address can't have been reused.
    EXPECT_EQ(first->constBits(), again->constBits()) << "the identical image";
    cache.patch(MarkKind::blur, 1, image, 1, QRectF(1, 0, 20, 20));
    EXPECT_EQ(cache.filterRuns(), runs + 1) << "a region moved by a pixel is a new patch";

    PatchCache full;
    for (int i = 0; i < 48; ++i)
        full.patch(MarkKind::pixelate, 1, image, 1, QRectF(i, 0, 10, 10));
    EXPECT_EQ(full.count(), 48u);
    full.patch(MarkKind::pixelate, 1, image, 1, QRectF(0, 50, 10, 10));
    // Reaching the limit on the number of patches empties the whole cache, not just its oldest
    // entry.
    EXPECT_EQ(full.count(), 1u) << "the 49th patch starts afresh";

    // 20 × 20 patches are 1,600 bytes: a budget of 4,000 holds two.
    PatchCache small(4000);
    for (int i = 0; i < 3; ++i)
        small.patch(MarkKind::pixelate, 1, image, 1, QRectF(i * 20, 0, 20, 20));
    // The third patch would bring the total to 4,800 bytes. Unlike the limit on number, the byte
    // budget drops only as many old patches as it must, here one.
    EXPECT_EQ(small.count(), 2u);
    EXPECT_LE(small.bytes(), 4000);
    const qint64 before = small.filterRuns();
    small.patch(MarkKind::pixelate, 1, image, 1, QRectF(40, 0, 20, 20));
    EXPECT_EQ(small.filterRuns(), before) << "the newest is kept";
    small.patch(MarkKind::pixelate, 1, image, 1, QRectF(0, 0, 20, 20));
    EXPECT_EQ(small.filterRuns(), before + 1) << "the oldest was dropped";
}
