#include "Loopra/Video/FitLoop.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using namespace Loopra;

// Hands out the sizes of a scripted series of passes and keeps what each pass was asked for.
class ScriptedPasses {
public:
    explicit ScriptedPasses(QList<qint64> sizes) : m_sizes(std::move(sizes)) {}

    FitLoop::Runner runner()
    {
        return [this](const FitLoop::Pass& pass) -> VideoResult<qint64> {
            asked.append(pass);
            return m_sizes.at(std::min<qsizetype>(asked.size() - 1, m_sizes.size() - 1));
        };
    }
    QList<FitLoop::Pass> asked;

private:
    QList<qint64> m_sizes;
};

MP4Plan fitPlan(qint64 width, qint64 height, qint64 target = 1'000'000)
{
    MP4Plan plan;
    plan.width = width;
    plan.height = height;
    plan.videoBitRate = 5'000'000;
    plan.audioBitRate = 96'000;
    plan.duration = 3;
    plan.targetBytes = target;
    plan.qualityMode = false;
    return plan;
}

TEST(VideoFitLoopTest, QualityModeMakesOnePass)
{
    MP4Plan plan = fitPlan(1920, 1080);
    plan.qualityMode = true;
    plan.targetBytes = 0;
    ScriptedPasses passes({50'000'000});
    const auto result = FitLoop::run(plan, 10, passes.runner());
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), (MP4Result{50'000'000, 1920, 1080, 3, 1}));
    ASSERT_EQ(passes.asked.size(), 1);
    EXPECT_EQ(passes.asked[0].windowStart, 0);
    EXPECT_EQ(passes.asked[0].share, 1);
}

TEST(VideoFitLoopTest, AFirstPassUnderTheLimitIsKeptAsItIs)
{
    ScriptedPasses passes({400'000});
    const auto result = FitLoop::run(fitPlan(1920, 1080), 1, passes.runner());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->passes, 1);
    EXPECT_EQ(result->bytes, 400'000);
    EXPECT_EQ(passes.asked[0].share, 0.9);
}

TEST(VideoFitLoopTest, CutsRateAndSizeInProportionToTheOvershoot)
{
    ScriptedPasses passes({3'000'000, 1'200'000, 900'000});
    const auto result = FitLoop::run(fitPlan(1920, 1080), 1, passes.runner());
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value(), (MP4Result{900'000, 900, 506, 3, 3}));
    ASSERT_EQ(passes.asked.size(), 3);
    EXPECT_EQ(passes.asked[1].videoBitRate, 1'463'562);
    EXPECT_EQ(passes.asked[1].width, 1040);
    EXPECT_EQ(passes.asked[1].height, 586);
    EXPECT_EQ(passes.asked[2].videoBitRate, 1'090'881);
    // Progress windows: 0 to 0.9, then 0.9 to 0.95, then 0.95 to 0.975.
    EXPECT_DOUBLE_EQ(passes.asked[1].windowStart, 0.9);
    EXPECT_DOUBLE_EQ(passes.asked[1].share, 0.05);
    EXPECT_DOUBLE_EQ(passes.asked[2].windowStart, 0.95);
    EXPECT_DOUBLE_EQ(passes.asked[2].share, 0.025);
}

TEST(VideoFitLoopTest, APassThatHardlyHelpedAlsoShrinksThePicture)
{
    // 1.05 MB overshoots by less than 12 %: the rate falls, the size stays.
    // 1.0 MB and a byte saves less than 7 % on that: the size falls too.
    ScriptedPasses passes({1'050'000, 1'000'001, 990'000});
    const auto result = FitLoop::run(fitPlan(1280, 720), 1, passes.runner());
    ASSERT_TRUE(result);
    ASSERT_EQ(passes.asked.size(), 3);
    EXPECT_EQ(passes.asked[1].width, 1280);
    EXPECT_EQ(passes.asked[1].height, 720);
    EXPECT_LT(passes.asked[1].videoBitRate, 5'000'000);
    EXPECT_LT(passes.asked[2].width, 1280);
    EXPECT_LT(passes.asked[2].height, 720);
}

TEST(VideoFitLoopTest, GivesUpAfterSixPasses)
{
    ScriptedPasses passes({5'000'000});
    const auto result = FitLoop::run(fitPlan(640, 360), 10, passes.runner());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().message(),
              QStringLiteral("This clip can't be squeezed under 10 MB. Trim it shorter or choose a bigger limit."));
    EXPECT_EQ(passes.asked.size(), 6);
    for (int i = 1; i < passes.asked.size(); ++i) {
        EXPECT_GE(passes.asked[i].windowStart, passes.asked[i - 1].windowStart + passes.asked[i - 1].share - 1e-12);
        EXPECT_GE(passes.asked[i].videoBitRate, 20'000);
    }
}

TEST(VideoFitLoopTest, AShrinkStepNeverEnlargesASmallSide)
{
    // A wide strip 120 × 40: the long side stops at 64, the short one stays 40.
    ScriptedPasses passes({5'000'000, 100});
    const auto result = FitLoop::run(fitPlan(120, 40), 1, passes.runner());
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width, 64);
    EXPECT_EQ(result->height, 40);
    const std::tuple<qint64, double, qint64> sides[] = {
        {1920, 0.5, 960}, {100, 0.4, 64}, {64, 0.4, 64}, {40, 0.4, 40}, {2, 0.4, 2}, {130, 0.5, 66}, {1000, 0.95, 950},
    };
    for (const auto& [side, factor, expected] : sides) {
        SCOPED_TRACE(testing::Message() << side << " by " << factor);
        EXPECT_EQ(FitLoop::shrunkSide(side, factor), expected);
    }
}

TEST(VideoFitLoopTest, AFileNoBiggerThanItsSoundTakesTheFloor)
{
    // The sound alone (12,000 bytes) is over a 1,000-byte limit: no ratio to scale by.
    MP4Plan plan = fitPlan(640, 360, 1'000);
    plan.duration = 1;
    ScriptedPasses passes({5'000, 900});
    const auto result = FitLoop::run(plan, 1, passes.runner());
    ASSERT_TRUE(result);
    ASSERT_EQ(passes.asked.size(), 2);
    EXPECT_EQ(passes.asked[1].videoBitRate, 20'000);
    EXPECT_EQ(passes.asked[1].width, 256);
    EXPECT_EQ(passes.asked[1].height, 144);
}

TEST(VideoFitLoopTest, APassThatFailsEndsTheLoop)
{
    int calls = 0;
    const auto result = FitLoop::run(fitPlan(640, 360), 1, [&](const FitLoop::Pass&) -> VideoResult<qint64> {
        ++calls;
        return VideoFailure::cancelled();
    });
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().isCancelled());
    EXPECT_EQ(calls, 1);
}

} // namespace
