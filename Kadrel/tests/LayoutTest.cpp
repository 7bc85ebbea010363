/*
 * Pins the geometry that Layout computes from the settings, the screenshot's size in pixels and
 * the unit, which is the number of pixels to a point. A table of worked numbers comes first, then
 * two properties: an aspect choice must not shrink the canvas, and lengths given in points grow
 * with the unit. Results are read from the object as soon as it is constructed.
 */
#include "Kadrel/Engine/Layout.h"

#include <gtest/gtest.h>

using namespace Kadrel;

namespace {

// The image field is only the top-left corner, since the image's size must equal the given width
// and height.
struct LayoutCase {
    const char* name;
    FrameSettings settings;
    double width, height, unit;
    QSizeF canvas;
    QRectF card;
    QPointF image;
    double cardRadius;
    double imageRadius;
};

FrameSettings with(auto change)
{
    FrameSettings settings;
    change(settings);
    return settings;
}

} // namespace

TEST(LayoutTest, WorkedValues)
{
    // The default padding fits 0.08 times the square root of the screenshot's area, rounded:
    // sqrt(1200 x 800) is about 979.8, giving 78 a side and a width of 1200 + 156 = 1356. The
    // title bar adds 32 points, 64 pixels at 2x. With inset 10 the image's radius is 24 x 0.35 =
    // 8.4, not 24 - 20 = 4. Portrait keeps the width of 1114 and takes 1114 / 0.8 = 1392.5 as
    // 1393.
    const LayoutCase cases[] = {
        {"defaults at 2x", {}, 1200, 800, 2, {1356, 956}, {78, 78, 1200, 800}, {78, 78}, 24, 0},
        {"title bar", with([](auto& s) { s.chrome = true; }), 1200, 800, 2, {1356, 1020}, {78, 78, 1200, 864},
         {78, 142}, 24, 0},
        {"title bar and inset 10", with([](auto& s) { s.chrome = true; s.inset = 10; }), 1200, 800, 2, {1396, 1060},
         {78, 78, 1240, 904}, {98, 162}, 24, 8.4},
        {"square", with([](auto& s) { s.aspect = AspectChoice::square; }), 1000, 500, 1, {1114, 1114},
         {57, 307, 1000, 500}, {57, 307}, 12, 0},
        {"portrait", with([](auto& s) { s.aspect = AspectChoice::portrait; }), 1000, 500, 1, {1114, 1393},
         {57, 446, 1000, 500}, {57, 446}, 12, 0},
        {"corners 40 inset 40", with([](auto& s) { s.cornerRadius = 40; s.inset = 40; }), 1200, 800, 2,
         {1516, 1116}, {78, 78, 1360, 960}, {158, 158}, 80, 28},
        {"padding 0 auto", with([](auto& s) { s.padding = 0; }), 300, 200, 1, {300, 200}, {0, 0, 300, 200}, {0, 0},
         12, 0},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout layout(c.settings, c.width, c.height, c.unit);
        EXPECT_EQ(layout.canvas, c.canvas);
        EXPECT_EQ(layout.card, c.card);
        EXPECT_EQ(layout.image.topLeft(), c.image);
        EXPECT_EQ(layout.image.size(), QSizeF(c.width, c.height));
        EXPECT_DOUBLE_EQ(layout.cardRadius, c.cardRadius);
        EXPECT_NEAR(layout.imageRadius, c.imageRadius, 1e-9);
    }
}

TEST(LayoutTest, AspectOnlyEverGrowsTheCanvas)
{
    for (AspectChoice aspect : AspectChoices::all()) {
        const auto ratio = AspectChoices::ratio(aspect);
        FrameSettings settings;
        settings.aspect = aspect;
        // One wide and one tall shot, so that growing the height and growing the width both come
        // up.
        for (const QSizeF shot : {QSizeF(1000, 500), QSizeF(500, 1000)}) {
            SCOPED_TRACE(AspectChoices::raw(aspect).toStdString());
            const Layout plain(FrameSettings(), shot.width(), shot.height(), 1);
            const Layout shaped(settings, shot.width(), shot.height(), 1);
            EXPECT_GE(shaped.canvas.width(), plain.canvas.width());
            EXPECT_GE(shaped.canvas.height(), plain.canvas.height());
            if (ratio) {
                // The canvas is in whole pixels, so the ratio is only near: 1114 / 1393 is 0.7997
                // where 0.8 is wanted.
                EXPECT_NEAR(shaped.canvas.width() / shaped.canvas.height(), *ratio, 0.002);
            }
        }
    }
}

TEST(LayoutTest, BorderFollowsTheUnitUnrounded)
{
    FrameSettings settings;
    settings.border = 2.5;
    EXPECT_DOUBLE_EQ(Layout(settings, 100, 100, 3).borderWidth, 7.5);
    settings.chrome = true;
    EXPECT_DOUBLE_EQ(Layout(settings, 100, 100, 3).titleBarHeight, 96);
    EXPECT_DOUBLE_EQ(Layout(FrameSettings(), 100, 100, 3).titleBarHeight, 0);
}
