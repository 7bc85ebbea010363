#include "Catch/Engine/CatchChecks.h"
#include "Catch/tests/CheckLines.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace Catch;

TEST(CatchChecksTest, AFailurePrintsItsDetailAndTheCountOfFailures)
{
    QString text;
    QTextStream out(&text);
    CatchChecks checks(out);
    checks.check("a rule that holds", true, "never shown");
    checks.check("a rule that broke", false, "[\"photrel.png\"]");
    checks.check("a rule that broke quietly", false);
    checks.check("a rule without detail", true);
    checks.tally().summary();
    EXPECT_EQ(checkLines(text), (QStringList{
                                "PASS catch: a rule that holds",
                                "FAIL catch: a rule that broke ([\"photrel.png\"])",
                                "FAIL catch: a rule that broke quietly",
                                "PASS catch: a rule without detail",
                                "2 of 4 catch checks failed",
                                }));
    EXPECT_FALSE(checks.tally().allPassed());
}

TEST(CatchChecksTest, ARunLeavesNoScratchFolderBehind)
{
    const QDir temporary(QDir::tempPath());
    const QStringList before = temporary.entryList({"catch-check-*"}, QDir::AllEntries);
    QString text;
    QTextStream out(&text);
    CheckSuite::run<CatchChecks>(out);
    EXPECT_EQ(temporary.entryList({"catch-check-*"}, QDir::AllEntries), before);
}

TEST(CheckTallyTest, NotesNeverCountAndListsAreQuoted)
{
    QString text;
    QTextStream out(&text);
    CheckTally tally("notch", out);
    tally.note("a note");
    tally.check("one", true);
    tally.summary();
    EXPECT_EQ(checkLines(text), (QStringList{"INFO  a note", "PASS notch: one", "All 1 notch checks passed"}));
    EXPECT_EQ(CheckTally::quoted({"a", "b"}), "[\"a\", \"b\"]");
    EXPECT_EQ(CheckTally::quoted({}), "[]");
}
