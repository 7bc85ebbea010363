// A value shown for a while (a Copy button's "Copied"): its time from each
// show, a later show's whole time, and a press's answer shown only while no
// later press was made, however late it comes.
#include "Platform/Time/ManualScheduler.h"
#include "Platform/Time/PassingValue.h"

#include <gtest/gtest.h>

#include <QString>

using Platform::ManualScheduler;
using Platform::PassingValue;

namespace {

constexpr double kShown = 1.5;

class PassingValueTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    int told = 0;
    PassingValue<QString> words{scheduler, kShown, [this] { ++told; }};
};

} // namespace

TEST_F(PassingValueTest, AShowLastsItsTimeAndALaterShowHasItsWholeTime)
{
    words.show(QStringLiteral("Copied"));
    EXPECT_EQ(words.value(), u"Copied");
    scheduler.advance(1.0);
    words.show(QStringLiteral("Copied again"));
    scheduler.advance(kShown - 0.01);
    EXPECT_EQ(words.value(), u"Copied again") << "the first show's time cut the second's short";
    scheduler.advance(0.02);
    EXPECT_FALSE(words.value().has_value());
    EXPECT_EQ(told, 3);
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST_F(PassingValueTest, APressesAnswerIsShownFromWhenItComesUnlessALaterPressWasMade)
{
    const struct {
        const char* name;
        int presses;           // made before the first answer
        double answeredAfter;  // seconds after the presses
    } cases[] = {
        {"one press, answered at once", 1, 0},
        {"one press, answered long after its time", 1, 10},
        {"two presses, both answered late", 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        words.clear();
        QList<PassingValue<QString>::Press> presses;
        for (int i = 0; i < c.presses; ++i)
            presses << words.press();
        scheduler.advance(c.answeredAfter);
        for (int i = 0; i + 1 < c.presses; ++i)
            EXPECT_FALSE(words.answer(presses[i], QStringLiteral("Older"))) << "an older press's answer was shown";
        EXPECT_FALSE(words.value().has_value());
        EXPECT_TRUE(words.answer(presses.last(), QStringLiteral("Copied")));
        scheduler.advance(kShown - 0.01);
        EXPECT_EQ(words.value(), u"Copied");
        scheduler.advance(0.02);
        EXPECT_FALSE(words.value().has_value());
    }
}

TEST_F(PassingValueTest, ClearedItShowsNothingAPressMadeBeforeAnswers)
{
    const auto press = words.press();
    words.show(QStringLiteral("Copying…"));
    words.clear();
    EXPECT_FALSE(words.value().has_value());
    EXPECT_FALSE(words.answer(press, QStringLiteral("Copied")));
    EXPECT_FALSE(words.value().has_value());
    EXPECT_EQ(scheduler.pending(), 0);
}

TEST_F(PassingValueTest, GoneItLeavesNothingToRun)
{
    {
        PassingValue<QString> shortLived(scheduler, kShown);
        shortLived.show(QStringLiteral("Copied"));
        EXPECT_EQ(scheduler.pending(), 1);
    }
    EXPECT_EQ(scheduler.pending(), 0);
    scheduler.advance(kShown * 2);
}
