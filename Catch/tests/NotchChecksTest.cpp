#include "Catch/Panel/NotchChecks.h"
#include "Catch/tests/CheckLines.h"

#include <gtest/gtest.h>

using namespace Catch;

TEST(NotchChecksTest, AFailurePrintsItsDetailInParentheses)
{
    QString text;
    QTextStream out(&text);
    NotchChecks checks(out);
    checks.check("on the way, a drop leans towards the file", false, "(x: 430, y: 30, r: 0)");
    checks.check("closer reaches further", true, "0.5 0.2");
    checks.tally().summary();
    EXPECT_EQ(checkLines(text), (QStringList{"FAIL notch: on the way, a drop leans towards the file ((x: 430, y: 30, r: 0))",
                                             "PASS notch: closer reaches further", "1 of 2 notch checks failed"}));
}
