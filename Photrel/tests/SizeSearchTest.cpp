/*
 * Drives SizeSearch::run with made-up encoders and scalers, so the sizes and qualities it asks for
 * can be worked out by hand and compared with a log of probes. In the fixture, sizeOf decides how
 * many filler bytes an encoding has, and a test must set it before run(), as calling an empty
 * std::function throws. The stop and failure tests bring encoders of their own, and one test sends
 * seeded noise through encodeWithin in real formats. The last group searches the same pictures in
 * turn and ahead and expects equal results; its encoder logs under a lock.
 */
#include "Photrel/Engine/SizeSearch.h"
#include "Photrel/Engine/StopFlag.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace Photrel;
using vips::VImage;

namespace {

// A stand-in encoder whose sizes follow a formula of the picture's size and
// the quality, so every pass and probe of the search can be predicted.
struct Probe {
    int width;
    int height;
    double quality;
};

// Keeps the log and the size formula for one test; gtest builds a new fixture for each test, so
// probes starts empty.
class SyntheticSearch : public ::testing::Test {
protected:
    // In call order, which the tests rely on when they index it. Nothing locks it, so the
    // encodings have to come one after another.
    std::vector<Probe> probes;
    std::function<qint64(int width, int height, double quality)> sizeOf;

    SizeSearch::Encoder encoder()
    {
        // The lambda holds this, so the encoder must not outlive the fixture. It logs before it
        // works out the size, and the filler's length is the answer that matters.
        return [this](const VImage& picture, double quality) -> Outcome<QByteArray> {
            probes.push_back({picture.width(), picture.height(), quality});
            return QByteArray(qsizetype(sizeOf(picture.width(), picture.height(), quality)), 'x');
        };
    }
    static SizeSearch::Scaler scaler()
    {
        // The new picture is black too: the formulas read width and height and never look at
        // pixels.
        return [](const VImage&, int width, int height) -> std::optional<VImage> { return VImage::black(width, height); };
    }
    Outcome<FittedEncoding> run(int width, int height, qint64 limit, bool lossless, const StopFlag* stop = nullptr)
    {
        // The search starts from a black picture of the size given. A test without a stop flag
        // passes null.
        return SizeSearch::run(VImage::black(width, height), limit, lossless, encoder(), scaler(), stop);
    }
};

} // namespace

TEST_F(SyntheticSearch, AFirstEncodingThatFitsIsKeptAtFullSize)
{
    sizeOf = [](int, int, double) -> qint64 { return 1000; };
    const auto fitted = run(400, 300, 1000, false);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
    EXPECT_EQ(fitted->bytes.size(), 1000);
    // One probe means that a fit at 0.9 ends the search without a look at lower qualities.
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_DOUBLE_EQ(probes[0].quality, 0.9);
    EXPECT_EQ(fitted->picture.width(), 400);
}

TEST_F(SyntheticSearch, BisectsToTheHighestQualityThatFits)
{
    // 0.9 gives 90,000 bytes, one more than the limit below, and 0.4 gives 40,000, so the answer
    // lies between the two.
    sizeOf = [](int, int, double quality) -> qint64 { return qint64(std::lround(quality * 100000)); };
    // 0.9 is just too large; every lower probe fits.
    const auto fitted = run(400, 300, 89999, false);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
    // After 0.9 fails and 0.4 fits, six halvings follow: (0.4 + 0.9) / 2 = 0.65, then (0.65 + 0.9)
    // / 2 = 0.775, and so on. As each one fits, the lower bound moves up every time and 0.9 stays
    // the upper bound.
    const std::vector<double> expected = {0.9, 0.4, 0.65, 0.775, 0.8375, 0.86875, 0.884375, 0.8921875};
    ASSERT_EQ(probes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(probes[i].quality, expected[i]) << i;
    // The last probe is also the best: 89,218.75 rounds to 89,219 bytes, still under 89,999.
    EXPECT_EQ(fitted->bytes.size(), std::lround(0.8921875 * 100000));
}

TEST_F(SyntheticSearch, ScalesByTheMeasureOfTheMiddleQuality)
{
    // Too large at every quality until the picture is a tenth of its area.
    sizeOf = [](int width, int, double quality) -> qint64 {
        // At full width 0.6 gives a size of its own, so the next width shows which measure the
        // scale was taken from.
        if (width == 4000)
            return quality == 0.6 ? 2000000 : 3000000;
        return 1000;
    };
    const auto fitted = run(4000, 3000, 200000, false);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
    ASSERT_EQ(probes.size(), 4u);
    EXPECT_DOUBLE_EQ(probes[2].quality, 0.6);
    // 0.95 x sqrt(200,000 / 2,000,000) = 0.3004, and 4000 and 3000 times that round to 1202 and
    // 901. Scaling by the 3,000,000 of the other qualities would give a width of about 981.
    EXPECT_EQ(probes[3].width, 1202);
    EXPECT_EQ(probes[3].height, 901);
    EXPECT_EQ(fitted->picture.width(), 1202);
}

TEST_F(SyntheticSearch, NeverScalesByMoreThanNinetyPerCentAndStopsBelowTwentyFourPixels)
{
    // Just over the limit: 0.95 x sqrt(1000 / 1010) is about 0.945, so the cap of 0.9 decides the
    // step.
    sizeOf = [](int, int, double) -> qint64 { return 1010; };
    const auto fitted = run(30, 30, 1000, false);
    ASSERT_TRUE(fitted);
    EXPECT_FALSE(fitted->fits);
    std::vector<int> widths;
    for (const Probe& probe : probes) {
        // Folds the probes of one pass into one entry, as they share a width and follow each
        // other.
        if (widths.empty() || widths.back() != probe.width)
            widths.push_back(probe.width);
    }
    // 30 x 0.9 = 27, and 27 x 0.9 = 24.3 becomes 24. The next step would be about 22, under the
    // smallest side, so the search ends there.
    EXPECT_EQ(widths, (std::vector<int>{30, 27, 24}));
    // Three passes of three probes, at 0.9, 0.4 and 0.6.
    EXPECT_EQ(probes.size(), 9u);
    // Every encoding was the same size: the earliest stays best.
    EXPECT_EQ(fitted->picture.width(), 30);
}

TEST_F(SyntheticSearch, GivesUpAfterTwelvePassesWithTheSmallestEncoding)
{
    // Always just over the limit, so each pass shrinks by the capped 90 %.
    sizeOf = [](int width, int, double) -> qint64 { return 1000001 + width; };
    const auto fitted = run(10000, 10000, 1000000, true);
    ASSERT_TRUE(fitted);
    EXPECT_FALSE(fitted->fits);
    EXPECT_EQ(probes.size(), size_t(SizeSearch::maxPasses));
    // The sides are still in the thousands after the last pass, so it is the pass count that ends
    // this search and not the smallest side.
    EXPECT_EQ(fitted->picture.width(), probes.back().width);
    EXPECT_EQ(fitted->bytes.size(), sizeOf(probes.back().width, 0, 1.0));
}

TEST_F(SyntheticSearch, PngIsEncodedOncePerPass)
{
    sizeOf = [](int width, int height, double) -> qint64 { return qint64(width) * height; };
    const auto fitted = run(100, 100, 5000, true);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
    // 10,000 > 5,000: factor min(0.95 x sqrt(0.5), 0.9) = 0.672 gives 67 x 67, which fits.
    ASSERT_EQ(probes.size(), 2u);
    // Lossless encodings are asked for at 1.0, and no lower quality is tried.
    EXPECT_DOUBLE_EQ(probes[0].quality, 1.0);
    EXPECT_EQ(probes[1].width, 67);
}

TEST_F(SyntheticSearch, AnEncodingThatFitsExactlyFits)
{
    // Size and limit are equal: the limit itself is allowed, so the comparison has to include it.
    sizeOf = [](int, int, double) -> qint64 { return 48000; };
    const auto fitted = run(100, 100, 48000, false);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
}

TEST_F(SyntheticSearch, ARaisedStopFlagEndsTheSearchBetweenEncodings)
{
    StopFlag stop;
    int calls = 0;
    const SizeSearch::Encoder stopping = [&](const VImage&, double) -> Outcome<QByteArray> {
        // The flag goes up while the second encoding is being made. That call still returns its
        // bytes, far over the limit, and the search must notice the flag before it asks for a
        // third.
        if (++calls == 2)
            stop.raise();
        return QByteArray(900000, 'x');
    };
    const auto fitted = SizeSearch::run(VImage::black(400, 300), 1000, false, stopping, scaler(), &stop);
    ASSERT_FALSE(fitted);
    EXPECT_EQ(fitted.error().kind, ConvertError::Kind::stopped);
    EXPECT_EQ(calls, 2);
}

TEST_F(SyntheticSearch, AnEncoderFailureEndsTheSearch)
{
    const SizeSearch::Encoder failing = [](const VImage&, double) -> Outcome<QByteArray> {
        return ConvertError::encodeFailed(QStringLiteral("HEIC"));
    };
    const auto fitted = SizeSearch::run(VImage::black(40, 30), 1000, false, failing, scaler());
    ASSERT_FALSE(fitted);
    // The encoder's own error comes through unchanged, with the format name it was built with.
    EXPECT_EQ(fitted.error().message(), u"Couldn't write it as HEIC.");
}

TEST(SizeSearch, RealJpegFitsUnderItsLimitAndUsesMostOfIt)
{
    VImage noise =
        VImage::gaussnoise(600, 400, VImage::option()->set("sigma", 40.0)->set("seed", TestPictures::grainSeed(0)));
    // Three bands with seeds of their own, so the colours vary apart from each other and compress
    // badly. The cast clips to 0-255, the sRGB mark makes savers treat the bands as colour, and
    // copy_memory renders the noise once instead of again for each encode.
    const VImage picture =
        noise
            .bandjoin({VImage::gaussnoise(600, 400, VImage::option()->set("seed", TestPictures::grainSeed(1))),
                       VImage::gaussnoise(600, 400, VImage::option()->set("seed", TestPictures::grainSeed(2)))})
                               .cast(VIPS_FORMAT_UCHAR)
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                               .copy_memory();
    // HEIC is left out here: libvips cannot lower the HEVC encoder's effort,
    // and a dozen HEVC encodes would take most of a minute.
    for (OutputFormat format : {OutputFormat::jpeg, OutputFormat::png, OutputFormat::webp, OutputFormat::avif}) {
        SCOPED_TRACE(OutputFormats::name(format).toStdString());
        ConvertSettings settings;
        settings.format = format;
        const auto fitted = encodeWithin(picture, 60000, settings);
        ASSERT_TRUE(fitted);
        EXPECT_TRUE(fitted->fits);
        EXPECT_LE(fitted->bytes.size(), 60000);
        // A floor of half the limit: a search that gave away far more quality or size than needed
        // would fit and still fail here.
        EXPECT_GT(fitted->bytes.size(), 30000);
    }
}

namespace {

// Sizes of a picture that compresses at `bitsPerPixel` × quality², from
// any thread, recording every probe.
class RecordingEncoder {
public:
    explicit RecordingEncoder(double bitsPerPixel, std::function<bool(double quality)> fails = {})
        : m_bitsPerPixel(bitsPerPixel), m_fails(std::move(fails))
    {
    }
    SizeSearch::Encoder encoder()
    {
        // Holds this, so the RecordingEncoder must live until the search has returned.
        return [this](const VImage& picture, double quality) -> Outcome<QByteArray> {
            {
                // Covers the log and nothing else, so probes made side by side are not held up by
                // each other's encoding.
                const std::lock_guard<std::mutex> lock(m_lock);
                m_probes.push_back({picture.width(), picture.height(), quality});
            }
            // Comes after the logging, so a failed probe counts as made. An empty m_fails means
            // that no quality fails.
            if (m_fails && m_fails(quality))
                return ConvertError::encodeFailed(QStringLiteral("JPEG"));
            // For example 4000 x 3000 at 4 bits and quality 0.9: 12,000,000 x 4 x 0.81 / 8 =
            // 4,860,000 bytes. The floor of one byte keeps an encoding from being empty.
            const double bits = double(picture.width()) * picture.height() * m_bitsPerPixel * quality * quality;
            return QByteArray(qsizetype(std::max(1.0, bits / 8)), 'x');
        };
    }
    std::vector<Probe> probes() const
    {
        // Returns a copy made under the lock, so the caller can walk it without holding anything.
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_probes;
    }

private:
    double m_bitsPerPixel;
    std::function<bool(double)> m_fails;
    // Mutable so that the const probes() can take it.
    mutable std::mutex m_lock;
    std::vector<Probe> m_probes;
};

SizeSearch::Scaler blackScaler()
{
    return [](const VImage&, int width, int height) -> std::optional<VImage> { return VImage::black(width, height); };
}

} // namespace

TEST(SizeSearchAhead, GivesWhatProbingInTurnGives)
{
    struct Case {
        const char* what;
        int width;
        int height;
        qint64 limit;
        double bitsPerPixel;
        bool lossless;
    };
    // The limits steer the path. At 4 bits a 4000 x 3000 picture takes 6,000,000 x quality² bytes:
    // 0.4 gives 960,000, which fits 1,000,000 and leads to a bisection, but not 195,000, which
    // forces scaling first.
    const std::vector<Case> cases = {
        {"0.9 fits a large flat picture", 4000, 3000, 1'400'000, 0.1, false},
        {"a bisection at full size", 4000, 3000, 1'000'000, 4.0, false},
        {"scaled down, then a bisection", 4000, 3000, 195'000, 4.0, false},
        {"scaled down, 0.6 fits after 0.4 did not", 4000, 3000, 195'000, 40.0, false},
        {"never fits", 4000, 3000, 10, 4.0, false},
        {"a small picture is probed in turn", 300, 200, 20'000, 4.0, false},
        {"PNG is only scaled", 4000, 3000, 195'000, 4.0, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Separate recorders, so the two logs can be compared afterwards.
        RecordingEncoder inTurn(each.bitsPerPixel);
        RecordingEncoder ahead(each.bitsPerPixel);
        const VImage picture = VImage::black(each.width, each.height);
        const auto expected = SizeSearch::run(picture, each.limit, each.lossless, inTurn.encoder(), blackScaler(),
                                              nullptr, SizeSearch::Probing::inTurn);
        const auto fitted = SizeSearch::run(picture, each.limit, each.lossless, ahead.encoder(), blackScaler(),
                                            nullptr, SizeSearch::Probing::ahead);
        ASSERT_TRUE(expected && fitted);
        EXPECT_EQ(fitted->bytes.size(), expected->bytes.size());
        EXPECT_EQ(fitted->fits, expected->fits);
        EXPECT_EQ(fitted->picture.width(), expected->picture.width());
        EXPECT_EQ(fitted->picture.height(), expected->picture.height());

        // Probing ahead adds at most the 0.4 and 0.6 probes of a pass that
        // ended on 0.9, and drops none of those made in turn.
        const auto made = ahead.probes();
        // Compared by count and not by position, since probes made side by side can be logged in
        // either order. Equal counts also show that a probe made ahead is used and not encoded
        // again.
        const auto needed = inTurn.probes();
        const auto count = [](const std::vector<Probe>& list, const Probe& probe) {
            return std::count_if(list.begin(), list.end(), [&](const Probe& other) {
                return other.width == probe.width && other.height == probe.height && other.quality == probe.quality;
            });
        };
        for (const Probe& probe : needed)
            EXPECT_EQ(count(made, probe), count(needed, probe)) << probe.width << " at " << probe.quality;
        EXPECT_LE(made.size(), needed.size() + 2);
        // No extra probes are allowed for lossless, or when the picture has fewer than eight
        // pixels per byte of the limit: 300 x 200 = 60,000 is under 8 x 20,000. The flat picture
        // is just above, with 12,000,000 against 11,200,000.
        if (each.width * each.height < 8 * each.limit || each.lossless) {
            EXPECT_EQ(made.size(), needed.size());
        }
    }
}

TEST(SizeSearchAhead, ALowerProbeThatFailsDoesNotMatterWhenTheHighOneFits)
{
    // 0.9 fits; the 0.4 probe made beside it fails, which in turn would never have been asked.
    RecordingEncoder encoder(0.1, [](double quality) { return quality != 0.9; });
    const auto fitted = SizeSearch::run(VImage::black(4000, 3000), 1'400'000, false, encoder.encoder(), blackScaler(),
                                        nullptr, SizeSearch::Probing::ahead);
    ASSERT_TRUE(fitted);
    EXPECT_TRUE(fitted->fits);
    EXPECT_EQ(fitted->picture.width(), 4000);
}

TEST(SizeSearchAhead, FailuresAndStopsEndTheSearchAsInTurn)
{
    // 0.9 is too large and 0.4 fails: the failure ends the search.
    RecordingEncoder failing(4.0, [](double quality) { return quality == 0.4; });
    const auto failed = SizeSearch::run(VImage::black(4000, 3000), 195'000, false, failing.encoder(), blackScaler(),
                                        nullptr, SizeSearch::Probing::ahead);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().kind, ConvertError::Kind::encodeFailed);

    // A stop raised by the first probe of the search ends it with stopped.
    StopFlag stop;
    const SizeSearch::Encoder stopping = [&](const VImage&, double) -> Outcome<QByteArray> {
        stop.raise();
        // Far too large for the limit of 1000, so the search cannot end by finding a fit before it
        // sees the flag.
        return QByteArray(900000, 'x');
    };
    const auto stopped = SizeSearch::run(VImage::black(4000, 3000), 1000, false, stopping, blackScaler(), &stop,
                                         SizeSearch::Probing::ahead);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().kind, ConvertError::Kind::stopped);
}
