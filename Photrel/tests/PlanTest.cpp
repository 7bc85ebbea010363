#include "Photrel/Settings/ConvertSettings.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Photrel;

namespace {

struct PlanCase {
    const char* name;
    std::function<void(ConvertSettings&)> setUp;
    int width;
    int height;
    QRect crop;
    int outWidth;
    int outHeight;
};

void PrintTo(const PlanCase& c, std::ostream* os) { *os << c.name; }

class Plan : public ::testing::TestWithParam<PlanCase> {};

ConvertSettings settingsFrom(std::function<void(ConvertSettings&)> setUp)
{
    ConvertSettings settings;
    if (setUp)
        setUp(settings);
    return settings;
}

auto crop(CropShape shape, CropAnchor anchor = CropAnchor::center, bool follows = true)
{
    return [=](ConvertSettings& s) {
        s.crop = shape;
        s.cropAnchor = anchor;
        s.cropFollowsOrientation = follows;
    };
}

auto resize(ResizeMode mode, qint64 pixels, std::function<void(ConvertSettings&)> first = {})
{
    return [=](ConvertSettings& s) {
        if (first)
            first(s);
        s.resizeMode = mode;
        s.resizePixels = pixels;
        s.resizePercent = pixels;
    };
}

auto exact(qint64 w, qint64 h, ExactFit fit)
{
    return [=](ConvertSettings& s) {
        s.resizeMode = ResizeMode::exact;
        s.exactWidth = w;
        s.exactHeight = h;
        s.exactFit = fit;
    };
}

} // namespace

TEST_P(Plan, GivesTheCropAndSize)
{
    const PlanCase& c = GetParam();
    const PicturePlan plan = settingsFrom(c.setUp).plan(c.width, c.height);
    EXPECT_EQ(plan.crop, c.crop);
    EXPECT_EQ(plan.width, c.outWidth);
    EXPECT_EQ(plan.height, c.outHeight);
}

INSTANTIATE_TEST_SUITE_P(
    ConvertSettings, Plan,
    ::testing::ValuesIn(std::vector<PlanCase>{
        {"nothing", {}, 1200, 800, QRect(0, 0, 1200, 800), 1200, 800},
        {"square centre", crop(CropShape::square), 1200, 800, QRect(200, 0, 800, 800), 800, 800},
        {"square left", crop(CropShape::square, CropAnchor::left), 1200, 800, QRect(0, 0, 800, 800), 800, 800},
        {"square right", crop(CropShape::square, CropAnchor::right), 1200, 800, QRect(400, 0, 800, 800), 800, 800},
        {"wide centre", crop(CropShape::sixteenNine), 1200, 800, QRect(0, 62, 1200, 675), 1200, 675},
        {"wide top", crop(CropShape::sixteenNine, CropAnchor::top), 1200, 800, QRect(0, 0, 1200, 675), 1200, 675},
        {"wide bottom", crop(CropShape::sixteenNine, CropAnchor::bottom), 1200, 800, QRect(0, 125, 1200, 675), 1200, 675},
        {"4:3 turned on tall", crop(CropShape::fourThree), 600, 900, QRect(0, 50, 600, 800), 600, 800},
        {"4:3 not turned", crop(CropShape::fourThree, CropAnchor::center, false), 600, 900, QRect(0, 225, 600, 450), 600, 450},
        {"custom 4:5 turned on wide",
         [](ConvertSettings& s) { s.crop = CropShape::custom; }, 1200, 800, QRect(100, 0, 1000, 800), 1000, 800},
        {"custom 0:0 is square",
         [](ConvertSettings& s) {
             s.crop = CropShape::custom;
             s.cropWidth = 0;
             s.cropHeight = 0;
         },
         1200, 800, QRect(200, 0, 800, 800), 800, 800},
        {"square then width 400", resize(ResizeMode::width, 400, crop(CropShape::square)), 1200, 800, QRect(200, 0, 800, 800), 400, 400},
        {"square then longest 333", resize(ResizeMode::longest, 333, crop(CropShape::square)), 1200, 800, QRect(200, 0, 800, 800), 333, 333},
        {"width 300", resize(ResizeMode::width, 300), 1200, 800, QRect(0, 0, 1200, 800), 300, 200},
        {"height 100", resize(ResizeMode::height, 100), 1200, 800, QRect(0, 0, 1200, 800), 150, 100},
        {"longest 600", resize(ResizeMode::longest, 600), 1200, 800, QRect(0, 0, 1200, 800), 600, 400},
        {"longest larger than picture", resize(ResizeMode::longest, 5000), 1200, 800, QRect(0, 0, 1200, 800), 1200, 800},
        {"longest 1001 on tall", resize(ResizeMode::longest, 1001), 800, 1200, QRect(0, 0, 800, 1200), 667, 1001},
        {"percent 50", resize(ResizeMode::percent, 50), 1200, 800, QRect(0, 0, 1200, 800), 600, 400},
        {"percent 250 never enlarges", resize(ResizeMode::percent, 250), 1200, 800, QRect(0, 0, 1200, 800), 1200, 800},
        {"exact crop", exact(500, 500, ExactFit::crop), 1200, 800, QRect(200, 0, 800, 800), 500, 500},
        {"exact fit", exact(500, 500, ExactFit::fit), 1200, 800, QRect(0, 0, 1200, 800), 500, 333},
        {"exact stretch", exact(500, 500, ExactFit::stretch), 1200, 800, QRect(0, 0, 1200, 800), 500, 500},
        {"exact fit 640x360", exact(640, 360, ExactFit::fit), 1200, 800, QRect(0, 0, 1200, 800), 540, 360},
        {"exact enlarges", exact(2400, 1600, ExactFit::crop), 1200, 800, QRect(0, 0, 1200, 800), 2400, 1600},
        {"exact fit enlarges", exact(400, 400, ExactFit::fit), 100, 50, QRect(0, 0, 100, 50), 400, 200},
        {"exact 0x0 is one pixel", exact(0, 0, ExactFit::stretch), 1200, 800, QRect(0, 0, 1200, 800), 1, 1},
        {"one pixel survives a crop", crop(CropShape::sixteenNine), 1, 1, QRect(0, 0, 1, 1), 1, 1},
        {"one pixel survives a resize", resize(ResizeMode::percent, 1), 1, 1, QRect(0, 0, 1, 1), 1, 1},
        {"empty picture", resize(ResizeMode::width, 10), 0, 5, QRect(0, 0, 0, 5), 0, 5},
        {"negative picture", {}, -3, 5, QRect(0, 0, 0, 5), -3, 5},
    }),
    [](const ::testing::TestParamInfo<PlanCase>& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        }
        return name;
    });

TEST(ConvertSettings, CropRectCentresWithFloorThenAnchors)
{
    ConvertSettings settings;
    EXPECT_EQ(settings.cropRect(16.0 / 9.0, QRect(0, 0, 1200, 800)), QRect(0, 62, 1200, 675));
    EXPECT_EQ(settings.cropRect(1.0, QRect(10, 20, 101, 50)), QRect(35, 20, 50, 50));
    settings.cropAnchor = CropAnchor::right;
    EXPECT_EQ(settings.cropRect(1.0, QRect(10, 20, 101, 50)), QRect(61, 20, 50, 50));
}
