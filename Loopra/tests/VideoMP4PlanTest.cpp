/*
 * Checks the arithmetic and storage behind MP4 export without encoding anything: clips are bare
 * facts and no video is opened. Settings are written to JSON, read back and compared, including
 * damaged input. Plans are then computed from a clip, a selection, settings and a sound flag, and
 * compared with exact sizes, rates and lengths in quality mode and in fit mode. The last test
 * covers the geometry beneath a plan: even sizes, quarter turns and the transform from stored
 * picture to output.
 */
#include "Loopra/Video/MP4Export.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Loopra;
using Codec = MP4Settings::Codec;
using Mode = MP4Settings::Mode;
using Mp4Quality = MP4Settings::Quality;
using Resolution = MP4Settings::Resolution;

// Fixes both the key names and the defaults. The count of seven makes a newly added key fail here
// until this list is extended too.
TEST(VideoMP4SettingsTest, WritesAllSevenKeys)
{
    const QJsonObject json = MP4Settings().toJson();
    EXPECT_EQ(json.size(), 7);
    EXPECT_EQ(json.value(QStringLiteral("codec")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(json.value(QStringLiteral("mode")).toString(), QStringLiteral("quality"));
    EXPECT_EQ(json.value(QStringLiteral("quality")).toString(), QStringLiteral("good"));
    EXPECT_EQ(json.value(QStringLiteral("fitMegabytes")).toInteger(), 10);
    EXPECT_EQ(json.value(QStringLiteral("resolution")).toString(), QStringLiteral("automatic"));
    EXPECT_EQ(json.value(QStringLiteral("speed")).toDouble(), 1.0);
    // The fallback is true on purpose: if the key were missing or not a boolean, toBool would
    // return true and the check would fail. With the usual fallback of false it would pass
    // unnoticed.
    EXPECT_EQ(json.value(QStringLiteral("removeAudio")).toBool(true), false);
}

TEST(VideoMP4SettingsTest, NamesAreExact)
{
    // Turns each value into its stored name and back. An unknown name gives an empty optional,
    // which equals no value, so a name missing from either direction fails.
    for (Resolution r : MP4Settings::allResolutions())
        EXPECT_EQ(MP4Settings::resolutionFrom(MP4Settings::raw(r)), r);
    for (Mp4Quality q : MP4Settings::allQualities())
        EXPECT_EQ(MP4Settings::qualityFrom(MP4Settings::raw(q)), q);
    for (Codec c : MP4Settings::allCodecs())
        EXPECT_EQ(MP4Settings::codecFrom(MP4Settings::raw(c)), c);
    EXPECT_EQ(MP4Settings::raw(Resolution::p1080), QStringLiteral("p1080"));
    // Names are matched by case. "H264" and "Fit" are refused, not quietly taken as "h264" and
    // "fit".
    EXPECT_FALSE(MP4Settings::codecFrom(QStringLiteral("H264")));
    EXPECT_FALSE(MP4Settings::modeFrom(QStringLiteral("Fit")));
}

// An empty expected means that decode must refuse the whole text, as opposed to falling back to
// defaults.
struct ReadCase {
    const char* json;
    std::optional<MP4Settings> expected;
};

// Starts from the defaults, so a table row states only what differs from them. The parameter is a
// plain function pointer, so the lambdas passed in can't capture anything.
MP4Settings with(void (*change)(MP4Settings&))
{
    MP4Settings settings;
    change(settings);
    return settings;
}

TEST(VideoMP4SettingsTest, ReadsStoredJsonTolerantly)
{
    // Three outcomes are told apart. A name that is unknown or of the wrong type falls back to the
    // default, as does null, and extra keys are ignored. Numbers out of range are moved to the
    // nearest end, so speed 40 becomes 3 and 0.1 becomes 0.5. A wrong type for speed, removeAudio
    // or fitMegabytes, a fraction of a megabyte, or anything but an object at the top refuses
    // everything.
    const ReadCase cases[] = {
        {"{}", MP4Settings()},
        {R"({"codec": "hevc", "mode": "fit", "fitMegabytes": 25})", with([](MP4Settings& s) {
             s.codec = Codec::hevc;
             s.mode = Mode::fit;
             s.fitMegabytes = 25;
         })},
        {R"({"quality": "nonsense", "speed": 40})", with([](MP4Settings& s) { s.speed = 3; })},
        {R"({"speed": 0.1})", with([](MP4Settings& s) { s.speed = 0.5; })},
        {R"({"fitMegabytes": 0})", with([](MP4Settings& s) { s.fitMegabytes = 1; })},
        {R"({"fitMegabytes": -5})", with([](MP4Settings& s) { s.fitMegabytes = 1; })},
        {R"({"fitMegabytes": 1e15})", with([](MP4Settings& s) { s.fitMegabytes = MP4Settings::kMaxFitMegabytes; })},
        {R"({"codec": 7, "resolution": null, "mode": "FIT", "removeAudio": null, "extra": [1]})", MP4Settings()},
        {R"({"resolution": "p480", "removeAudio": true})", with([](MP4Settings& s) {
             s.resolution = Resolution::p480;
             s.removeAudio = true;
         })},
        {R"({"speed": "fast"})", std::nullopt},
        {R"({"removeAudio": "yes"})", std::nullopt},
        {R"({"fitMegabytes": 2.5})", std::nullopt},
        {R"({"fitMegabytes": "10"})", std::nullopt},
        {R"([1, 2])", std::nullopt},
        {R"("h264")", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(MP4Settings::decode(QByteArray(c.json)), c.expected);
    }
}

TEST(VideoMP4SettingsTest, RoundTripsAndComparesSpeed)
{
    // Each of the seven fields is moved off its default, so a field that encoded() or decode()
    // forgot would come back as the default and fail the comparison.
    MP4Settings settings;
    settings.codec = Codec::hevc;
    settings.mode = Mode::fit;
    settings.quality = Mp4Quality::best;
    settings.fitMegabytes = 42;
    settings.resolution = Resolution::p720;
    settings.speed = 1.75;
    settings.removeAudio = true;
    EXPECT_EQ(MP4Settings::decode(settings.encoded()), settings);
    EXPECT_EQ(MP4Settings::decode(MP4Settings().encoded()), MP4Settings());

    // Guards the comparison itself: if it left out speed, the round trip above couldn't notice a
    // lost speed.
    MP4Settings faster;
    faster.speed = 1.5;
    EXPECT_NE(faster, MP4Settings());
}

// Both sizes are the same, so the picture has no turn. The clip has sound, but it is the flag
// passed to plan that decides: the "no sound" case below uses this same clip and gets an audio
// rate of 0.
Clip clipOf(double width, double height, double frameDuration = 1.0 / 30, double duration = 10)
{
    Clip clip;
    clip.duration = duration;
    clip.naturalSize = QSizeF(width, height);
    clip.orientedSize = QSizeF(width, height);
    clip.frameDuration = frameDuration;
    clip.hasAudio = true;
    return clip;
}

// Leaves mode alone, since quality mode is the default.
MP4Settings quality(Mp4Quality q, Resolution r = Resolution::automatic, Codec c = Codec::h264)
{
    MP4Settings settings;
    settings.quality = q;
    settings.resolution = r;
    settings.codec = c;
    return settings;
}

MP4Settings fit(qint64 megabytes, Resolution r = Resolution::automatic)
{
    MP4Settings settings;
    settings.mode = Mode::fit;
    settings.fitMegabytes = megabytes;
    settings.resolution = r;
    return settings;
}

// The expected sides and rate are written out as numbers rather than computed, so a change to the
// formula can't slip into both sides of the comparison.
struct SizeCase {
    const char* name;
    QSizeF picture;
    MP4Settings settings;
    qint64 width, height, videoBitRate;
};

TEST(VideoMP4PlanTest, QualityModeSizesAndRates)
{
    // The rates follow from pixels × frames per second × bits per pixel: 0.04 for small, 0.08 for
    // good and 0.16 for best. For 1080p good that is 1920 × 1080 × 30 × 0.08 = 4,976,640. HEVC
    // takes 0.62 of it, 3,085,516.8, with the fraction dropped. Results below 80,000 are raised to
    // that floor: 136 × 240 × 30 × 0.08 is 78,336 and becomes 80,000.
    const SizeCase cases[] = {
        {"1080p good", {1920, 1080}, quality(Mp4Quality::good), 1920, 1080, 4'976'640},
        {"1080p good hevc", {1920, 1080}, quality(Mp4Quality::good, Resolution::automatic, Codec::hevc), 1920, 1080, 3'085'516},
        {"1080p best", {1920, 1080}, quality(Mp4Quality::best), 1920, 1080, 9'953'280},
        {"1080p small", {1920, 1080}, quality(Mp4Quality::small), 1280, 720, 1'105'920},
        {"odd best", {301, 201}, quality(Mp4Quality::best), 302, 202, 292'819},
        {"odd original", {135, 240}, quality(Mp4Quality::good, Resolution::original), 136, 240, 80'000},
        {"portrait p720", {1080, 1920}, quality(Mp4Quality::good, Resolution::p720), 720, 1280, 2'211'840},
        {"portrait p1080", {1080, 1920}, quality(Mp4Quality::good, Resolution::p1080), 1080, 1920, 4'976'640},
        {"small p1080 never enlarges", {640, 360}, quality(Mp4Quality::good, Resolution::p1080), 640, 360, 552'960},
        {"4K good", {3840, 2160}, quality(Mp4Quality::good), 1920, 1080, 4'976'640},
        {"tiny", {16, 16}, quality(Mp4Quality::small), 16, 16, 80'000},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Clip clip = clipOf(c.picture.width(), c.picture.height());
        const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), c.settings, true);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_EQ(plan.videoBitRate, c.videoBitRate);
        EXPECT_EQ(plan.audioBitRate, 128'000);
        // Zero stands for "no size limit" in quality mode, where fits is then true.
        EXPECT_EQ(plan.targetBytes, 0);
        EXPECT_TRUE(plan.qualityMode);
        EXPECT_TRUE(plan.fits);
        EXPECT_EQ(plan.fps, 30);
    }
}

TEST(VideoMP4PlanTest, FrameRateFromTheShortestFrame)
{
    // The rate is one over the frame duration, rounded and held between 5 and 60: 29.97 becomes
    // 30, 120 becomes 60, and 2 fps becomes 5. A duration of 0 can't be divided by and gets 60.
    const std::pair<double, qint64> cases[] = {{1 / 29.97, 30}, {1.0 / 120, 60}, {0.5, 5}, {0, 60}, {1.0 / 24, 24}};
    for (const auto& [frame, fps] : cases) {
        SCOPED_TRACE(frame);
        const Clip clip = clipOf(640, 360, frame);
        EXPECT_EQ(MP4Export::plan(clip, Selection::whole(clip), MP4Settings(), true).fps, fps);
    }
    // The motion factor follows the rate: a tiny 5 fps picture still gets the floor.
    const Clip slow = clipOf(64, 64, 0.5);
    EXPECT_EQ(MP4Export::plan(slow, Selection::whole(slow), quality(Mp4Quality::small), false).videoBitRate, 80'000);
}

TEST(VideoMP4PlanTest, SpeedChangesTheLength)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The selection runs from 2 to 8 s, so 6 s are divided by the speed. Speed is held between 0.5
    // and 3, which makes 5 give 6 / 3 = 2 and 0.2 give 6 / 0.5 = 12. NaN ends up at the slow end,
    // also 12. The settings are filled in directly here, so plan has to apply these limits without
    // help from decode.
    const std::pair<double, double> cases[] = {{1, 6}, {2, 3}, {0.5, 12}, {5, 2}, {0.2, 12}, {nan, 12}};
    const Clip clip = clipOf(640, 360);
    for (const auto& [speed, length] : cases) {
        SCOPED_TRACE(speed);
        MP4Settings settings;
        settings.speed = speed;
        EXPECT_DOUBLE_EQ(MP4Export::plan(clip, Selection{2, 8, QRectF(0, 0, 1, 1)}, settings, true).duration, length);
    }
    // An empty or reversed selection still gets a length of 0.01 s, so a rate worked out by
    // dividing by the length never meets zero or a negative number.
    EXPECT_DOUBLE_EQ(MP4Export::plan(clip, Selection{3, 3, QRectF(0, 0, 1, 1)}, MP4Settings(), true).duration, 0.01);
    EXPECT_DOUBLE_EQ(MP4Export::plan(clip, Selection{4, 3, QRectF(0, 0, 1, 1)}, MP4Settings(), true).duration, 0.01);
}

TEST(VideoMP4PlanTest, CropsBeforeSizing)
{
    const Clip clip = clipOf(270, 480);
    const MP4Plan plan = MP4Export::plan(clip, Selection{0, 1, QRectF(0.5, 0.5, 0.5, 0.5)}, quality(Mp4Quality::best), true);
    // The selection's crop is in fractions of the picture and the plan's in pixels: half of 270 ×
    // 480 is 135 × 240. The crop keeps its odd width, and only the output is brought to an even
    // 136.
    EXPECT_EQ(plan.crop, QRectF(135, 240, 135, 240));
    EXPECT_EQ(plan.width, 136);
    EXPECT_EQ(plan.height, 240);
}

// Here sound is the flag handed to plan, and fits says whether the plan expects to stay under the
// limit.
struct FitCase {
    const char* name;
    QSizeF picture;
    double seconds;
    MP4Settings settings;
    bool sound;
    qint64 width, height, videoBitRate, audioBitRate;
    bool fits;
};

TEST(VideoMP4PlanTest, FitModeWalksTheLadder)
{
    // At half speed 150 s last 300 s, so this case must arrive at the same size and rates as the
    // five-minute one.
    MP4Settings slow = fit(10);
    slow.speed = 0.5;
    // Under 10 MB there are 80,000,000 bits to spend. Over 2 s that is 40 Mbit/s, so the rate
    // stops at the best quality's 9,953,280. Over 300 s, 186,311 + 64,000 bit/s come to about
    // 9,390,000 bytes, which leaves some room below the limit. Over 7200 s about 11,000 bit/s
    // remain, less than the sound alone, so the video stays at its floor of 80,000 and fits is
    // false. With a chosen resolution there is no smaller size to step down to.
    const FitCase cases[] = {
        {"2 s of 1080p under 10 MB: the richest rate, not the whole budget", {1920, 1080}, 2, fit(10), true, 1920, 1080,
         9'953'280, 96'000, true},
        {"5 min of 1440p under 10 MB", {2560, 1440}, 300, fit(10), true, 640, 360, 186'311, 64'000, true},
        {"2 h under 10 MB", {2560, 1440}, 7200, fit(10), true, 426, 240, 80'000, 64'000, false},
        {"at half speed the budget covers twice the length", {1920, 1080}, 150, slow, true, 640, 360, 186'311, 64'000,
         true},
        {"no sound", {1920, 1080}, 2, fit(10), false, 1920, 1080, 9'953'280, 0, true},
        {"original size only", {2560, 1440}, 300, fit(10, Resolution::original), true, 2560, 1440, 186'311, 64'000, true},
        {"one rung, used whatever the budget", {2560, 1440}, 7200, fit(10, Resolution::p720), true, 1280, 720, 80'000,
         64'000, false},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Clip clip = clipOf(c.picture.width(), c.picture.height(), 1.0 / 30, c.seconds);
        const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), c.settings, c.sound);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        EXPECT_EQ(plan.videoBitRate, c.videoBitRate);
        EXPECT_EQ(plan.audioBitRate, c.audioBitRate);
        EXPECT_EQ(plan.targetBytes, 10'000'000);
        EXPECT_FALSE(plan.qualityMode);
        EXPECT_EQ(plan.fits, c.fits);
    }
}

TEST(VideoMP4PlanTest, RemovingTheSoundPlansNone)
{
    const Clip clip = clipOf(640, 360);
    MP4Settings settings;
    settings.removeAudio = true;
    // The sound flag is true here, so the setting has to win over it, in quality mode and, after
    // the next line, in fit mode.
    EXPECT_EQ(MP4Export::plan(clip, Selection::whole(clip), settings, true).audioBitRate, 0);
    settings.mode = Mode::fit;
    EXPECT_EQ(MP4Export::plan(clip, Selection::whole(clip), settings, true).audioBitRate, 0);
}

TEST(VideoMP4PlanTest, AnAbsurdLimitIsHeldWithoutOverflow)
{
    const Clip clip = clipOf(640, 360);
    // Multiplying this limit by 1,000,000 would overflow a signed 64-bit number, which is
    // undefined behaviour in C++. The plan must cap the megabytes first and multiply afterwards.
    MP4Settings settings = fit(std::numeric_limits<qint64>::max());
    const MP4Plan plan = MP4Export::plan(clip, Selection::whole(clip), settings, true);
    EXPECT_EQ(plan.targetBytes, MP4Settings::kMaxFitMegabytes * 1'000'000);
    EXPECT_TRUE(plan.fits);
    EXPECT_GE(plan.videoBitRate, 80'000);
}

} // namespace

TEST(MP4PlanGeometry, EvenSizesTurnsAndTheCropChain)
{
    struct Case {
        QSizeF crop;
        std::optional<double> shortSide;
        QSize size;
    };
    // Sides go to the nearest even number, with odd ones moving up: 301 / 2 = 150.5 becomes 151
    // and gives 302. Even 1 × 1 ends at 2 × 2, not at zero. A short side larger than the picture's
    // doesn't enlarge it, so 135 × 240 with 1080 stays at 136 × 240.
    for (const Case& c : QList<Case>{{QSizeF(1921, 1081), std::nullopt, QSize(1922, 1082)},
                                     {QSizeF(1080, 1920), 720.0, QSize(720, 1280)},
                                     {QSizeF(301, 201), std::nullopt, QSize(302, 202)},
                                     {QSizeF(135, 240), 1080.0, QSize(136, 240)},
                                     {QSizeF(1, 1), std::nullopt, QSize(2, 2)}})
        EXPECT_EQ(Loopra::MP4Export::evenSize(c.crop.width(), c.crop.height(), c.shortSide), c.size)
            << c.crop.width() << "x" << c.crop.height();

    // A quarter turn with and without its own move lands on the same canvas.
    const QSizeF stored(1920, 1080);
    // Maps (x, y) to (1080 − y, x), so the turned picture already lies at the origin.
    const QTransform portrait(0, 1, -1, 0, 1080, 0);
    // Maps (x, y) to (−y, x), which puts the picture at x from −1080 to 0, so onCanvas has to move
    // it right by 1080. The cosine of π / 2 comes out as a tiny number instead of 0, hence the
    // tolerance of 1e-9 below.
    const QTransform pure(std::cos(M_PI / 2), std::sin(M_PI / 2), -std::sin(M_PI / 2), std::cos(M_PI / 2), 0, 0);
    EXPECT_EQ(Loopra::Clip::uprightSize(stored, portrait), QSizeF(1080, 1920));
    EXPECT_EQ(Loopra::Clip::uprightSize(stored, pure), QSizeF(1080, 1920));
    for (const QTransform& turn : {portrait, pure}) {
        const QRectF landed = Loopra::Clip::onCanvas(stored, turn).mapRect(QRectF(QPointF(0, 0), stored));
        EXPECT_NEAR(landed.left(), 0, 1e-9);
        EXPECT_NEAR(landed.top(), 0, 1e-9);
        EXPECT_NEAR(landed.width(), 1080, 1e-9);
        EXPECT_NEAR(landed.height(), 1920, 1e-9);
    }
    // The bottom-right quarter of the upright frame, drawn at 270 × 480: the
    // stored points under its corners land on the output's corners.
    const QTransform chain = Loopra::MP4Export::composition(stored, pure, QRectF(540, 960, 540, 960), QSizeF(270, 480));
    // Stored (960, 540) turns to (−540, 960) and moves to (540, 960), the crop's top-left corner.
    // Taking off the crop's origin gives (0, 0).
    const QPointF topLeft = chain.map(QPointF(960, 540));
    // Stored (1920, 0) turns and moves to (1080, 1920). Less the crop's origin that is (540, 960),
    // and scaling by 270 / 540 gives (270, 480). Cropping after the scaling, or before the turn,
    // would miss these corners.
    const QPointF bottomRight = chain.map(QPointF(1920, 0));
    EXPECT_NEAR(topLeft.x(), 0, 1e-9);
    EXPECT_NEAR(topLeft.y(), 0, 1e-9);
    EXPECT_NEAR(bottomRight.x(), 270, 1e-9);
    EXPECT_NEAR(bottomRight.y(), 480, 1e-9);
}
