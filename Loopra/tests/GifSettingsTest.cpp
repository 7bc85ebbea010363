#include "Loopra/Gif/GIFPlan.h"
#include "Loopra/Gif/GIFSettings.h"
#include "Loopra/Video/Clip.h"
#include "Loopra/Video/Selection.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Loopra;

namespace {

using Quality = GIFSettings::Quality;

GIFSettings settings(int fps, int width, double speed, int plays, Quality quality, bool dither)
{
    GIFSettings s;
    s.fps = fps;
    s.width = width;
    s.speed = speed;
    s.plays = plays;
    s.quality = quality;
    s.dither = dither;
    return s;
}

} // namespace

TEST(GifSettingsTest, DefaultsAreTheDocumentedOnes)
{
    const GIFSettings s;
    EXPECT_EQ(s.fps, 15);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.speed, 1.0);
    EXPECT_EQ(s.plays, 0);
    EXPECT_EQ(s.quality, Quality::good);
    EXPECT_TRUE(s.dither);
}

TEST(GifSettingsTest, QualitiesHaveTheirTextsColoursAndOrder)
{
    EXPECT_EQ(GIFSettings::allQualities(), (QList<Quality>{Quality::small, Quality::good, Quality::best}));
    EXPECT_EQ(GIFSettings::text(Quality::small), "small");
    EXPECT_EQ(GIFSettings::text(Quality::good), "good");
    EXPECT_EQ(GIFSettings::text(Quality::best), "best");
    EXPECT_EQ(GIFSettings::qualityNamed("best"), Quality::best);
    EXPECT_EQ(GIFSettings::qualityNamed("Best"), std::nullopt);
    EXPECT_EQ(GIFSettings::colors(Quality::small), 96);
    EXPECT_EQ(GIFSettings::colors(Quality::good), 255);
    EXPECT_EQ(GIFSettings::colors(Quality::best), 255);
}

TEST(GifSettingsTest, WritesTheSixKeysInOrder)
{
    EXPECT_EQ(GIFSettings().toJson(),
              QByteArray(R"({"fps":15,"width":640,"speed":1,"plays":0,"quality":"good","dither":true})"));
    EXPECT_EQ(settings(24, 0, 1.5, 3, Quality::small, false).toJson(),
              QByteArray(R"({"fps":24,"width":0,"speed":1.5,"plays":3,"quality":"small","dither":false})"));
}

TEST(GifSettingsTest, WrittenSettingsReadBackEqual)
{
    const QList<GIFSettings> cases{GIFSettings(), settings(8, 1, 0.5, 1, Quality::best, false),
                                   settings(30, 4000, 3.0, 70000, Quality::small, true),
                                   settings(12, 320, 0.1 + 0.2 + 0.5, 2, Quality::good, false)};
    for (const GIFSettings& s : cases) {
        SCOPED_TRACE(s.toJson().toStdString());
        EXPECT_EQ(GIFSettings::fromJson(s.toJson()), s);
    }
}

TEST(GifSettingsTest, ReadingClampsAndFillsInDefaults)
{
    struct Case {
        const char* json;
        GIFSettings expected;
    };
    const QList<Case> cases{
        {R"({"fps": 100})", settings(30, 640, 1.0, 0, Quality::good, true)},
        {R"({"fps": 5, "speed": 0.25})", settings(8, 640, 0.5, 0, Quality::good, true)},
        {R"({"speed": 10})", settings(15, 640, 3.0, 0, Quality::good, true)},
        {R"({"plays": -3})", settings(15, 640, 1.0, 0, Quality::good, true)},
        {R"({"width": -20})", settings(15, 0, 1.0, 0, Quality::good, true)},
        {R"({"quality": "huge"})", settings(15, 640, 1.0, 0, Quality::good, true)},
        {R"({"quality": 3})", settings(15, 640, 1.0, 0, Quality::good, true)},
        {R"({"quality": "small", "dither": false})", settings(15, 640, 1.0, 0, Quality::small, false)},
        {R"({"fps": null, "width": null, "speed": null, "plays": null, "quality": null, "dither": null})",
         GIFSettings()},
        {R"({})", GIFSettings()},
        {R"({"other": "kept out", "fps": 20})", settings(20, 640, 1.0, 0, Quality::good, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(GIFSettings::fromJson(c.json), c.expected);
    }
}

TEST(GifSettingsTest, WrongKindsFailTheWholeReading)
{
    const QList<const char*> cases{
        R"({"fps": "15"})", R"({"width": true})", R"({"speed": "fast"})", R"({"plays": [1]})",
        R"({"dither": 1})", R"({"dither": "yes"})", R"({"fps": 15.5})", R"([1, 2])", R"(not json)",
    };
    for (const char* json : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(GIFSettings::fromJson(json), std::nullopt);
    }
}

TEST(GifSettingsTest, SettingsDifferingOnlyInDitherAreNotEqual)
{
    GIFSettings a;
    GIFSettings b;
    EXPECT_EQ(a, b);
    b.dither = false;
    EXPECT_NE(a, b);
}

TEST(GifPlanTest, OutputSizeNeverWiderThanTheCrop)
{
    struct Case {
        int width;
        double cropWidth;
        double cropHeight;
        QSize expected;
    };
    const QList<Case> cases{
        {640, 1920, 1080, {640, 360}}, {0, 1920, 1080, {1920, 1080}}, {4000, 1920, 1080, {1920, 1080}},
        {480, 1280, 720, {480, 270}},  {-5, 300, 200, {300, 200}},    {1, 1920, 1080, {1, 1}},
        {100, 0.5, 40, {1, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(GIFPlan::outputSize(c.width, c.cropWidth, c.cropHeight), c.expected);
    }
}

TEST(GifPlanTest, ThreeSecondsAtFifteenFramesPerSecond)
{
    const GIFPlan plan = GIFPlan::make(QRectF(0, 0, 640, 360), 10.0, 2.0, 5.0, 15, 480, 1.0);
    EXPECT_EQ(plan.width, 480);
    EXPECT_EQ(plan.height, 270);
    EXPECT_EQ(plan.crop, QRectF(0, 0, 640, 360));
    ASSERT_EQ(plan.frameCount(), 45);
    ASSERT_EQ(plan.delays.size(), 45);
    EXPECT_EQ(std::accumulate(plan.delays.begin(), plan.delays.end(), 0), 300);
    EXPECT_EQ(plan.totalDelay(), 300);
    EXPECT_EQ(plan.delays.mid(0, 6), (QList<int>{7, 6, 7, 7, 6, 7}));
    for (int i = 0; i < plan.frameCount(); ++i) {
        EXPECT_GE(plan.delays[i], 2);
        EXPECT_DOUBLE_EQ(plan.times[i], 2.0 + i / 15.0);
    }
}

TEST(GifPlanTest, DelaysFollowTheFrameRateWithoutDrift)
{
    struct Case {
        int fps;
        QList<int> firstDelays;
    };
    const QList<Case> cases{{8, {13, 12, 13, 12}}, {30, {3, 4, 3, 3, 4, 3}}, {15, {7, 6, 7, 7, 6, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const GIFPlan plan = GIFPlan::make(QRectF(0, 0, 100, 100), 60.0, 0.0, 10.0, c.fps, 0, 1.0);
        ASSERT_EQ(plan.frameCount(), 10 * c.fps);
        EXPECT_EQ(plan.delays.mid(0, c.firstDelays.size()), c.firstDelays);
        EXPECT_EQ(plan.totalDelay(), 1000);
    }
}

TEST(GifPlanTest, SpeedTakesSourceFramesFurtherApart)
{
    const GIFPlan plan = GIFPlan::make(QRectF(0, 0, 640, 360), 10.0, 2.0, 5.0, 15, 480, 2.0);
    ASSERT_EQ(plan.frameCount(), 23);
    for (int i = 0; i < plan.frameCount(); ++i)
        EXPECT_NEAR(plan.times[i], 2.0 + i * 2.0 / 15.0, 1e-12);
}

TEST(GifPlanTest, FrameRateAndSpeedAreClamped)
{
    struct Case {
        int fps;
        double speed;
        int frames;
    };
    // A 2 s selection: frames = round(2 / clamped speed × clamped fps).
    const QList<Case> cases{{5, 1.0, 16}, {60, 1.0, 60}, {15, 0.25, 60}, {15, 10.0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(GIFPlan::make(QRectF(0, 0, 64, 64), 4.0, 0.0, 2.0, c.fps, 0, c.speed).frameCount(), c.frames);
    }
}

TEST(GifPlanTest, InstantsNeverPassTheClipsEnd)
{
    const GIFPlan plan = GIFPlan::make(QRectF(0, 0, 64, 64), 1.0, 0.5, 3.0, 10, 0, 1.0);
    ASSERT_EQ(plan.frameCount(), 25);
    for (double t : plan.times)
        EXPECT_LE(t, 1.0);
    EXPECT_EQ(plan.times.last(), 1.0);
}

TEST(GifPlanTest, EmptySelectionGivesOneFrameAtItsStart)
{
    for (double end : {1.5, 1.0}) {
        SCOPED_TRACE(end);
        const GIFPlan plan = GIFPlan::make(QRectF(0, 0, 64, 64), 4.0, 1.5, end, 15, 0, 1.0);
        EXPECT_EQ(plan.times, QList<double>{1.5});
        EXPECT_EQ(plan.delays, QList<int>{7});
    }
}

TEST(GifPlanTest, PlansASelectionOfALoadedClip)
{
    Platform::MediaFacts facts;
    facts.duration = 10.0;
    facts.hasVideo = true;
    facts.videoDecodable = true;
    facts.naturalSize = QSize(640, 360);
    facts.nominalFrameRate = 30;
    const auto clip = Clip::fromFacts(QUrl::fromLocalFile("/tmp/clip.mov"), facts);
    ASSERT_TRUE(clip.ok());

    const GIFPlan whole = GIFPlan::make(clip.value(), Selection{2.0, 5.0, QRectF(0, 0, 1, 1)}, 15, 480, 1.0);
    EXPECT_EQ(whole, GIFPlan::make(QRectF(0, 0, 640, 360), 10.0, 2.0, 5.0, 15, 480, 1.0));
    EXPECT_EQ(QSize(whole.width, whole.height), QSize(480, 270));
    EXPECT_EQ(whole.frameCount(), 45);

    // The right half, in pixels of the picture; never wider than the crop.
    const GIFPlan half = GIFPlan::make(clip.value(), Selection{0.0, 1.0, QRectF(0.5, 0, 0.5, 1)}, 10, 640, 1.0);
    EXPECT_EQ(half.crop, QRectF(320, 0, 320, 360));
    EXPECT_EQ(QSize(half.width, half.height), QSize(320, 360));
}
