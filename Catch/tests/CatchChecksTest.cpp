#include "Catch/Engine/CatchChecks.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Catch;

namespace {

QStringList linesOf(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

TEST(CatchChecksTest, EveryCheckPassesAndTheLastLineCountsThem)
{
    QString text;
    QTextStream out(&text);
    EXPECT_TRUE(CatchChecks::run(out));
    const QStringList lines = linesOf(text);
    ASSERT_FALSE(lines.isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith("PASS catch: "));
    }
    EXPECT_EQ(lines.last(), QString("All %1 catch checks passed").arg(lines.size() - 1));
    EXPECT_EQ(lines.size() - 1, 31);
}

TEST(CatchChecksTest, PrintsEveryNamedCheck)
{
    QString text;
    QTextStream out(&text);
    CatchChecks::run(out);
    const QStringList expected{
        "an iPhone photo is made a JPG first",
        "a big JPG is shrunk first",
        "a screenshot has its words read first",
        "two PDFs are joined first",
        "a big video is shrunk first",
        "a small screen recording is made an MP4 first",
        "a folder is zipped first",
        "a zip is unzipped first",
        "a family's usual way comes before its others",
        "and the list reads in the order its tool gave",
        "the Chip holds out the usual way",
        "an unknown job still gets a place",
        "the same files rank the same way twice",
        "the Chip holds out at most 4",
        "a family is held out once at most",
        "a family is one line of the full list",
        "that line has a button for each way",
        "the full list leaves nothing out",
        "a click with no drag brings nothing",
        "a file drag is spotted",
        "once",
        "and its end",
        "a drag of text brings nothing",
        "and has no end to report",
        "what's made from a promised file goes to Downloads",
        "a name that's taken gets a number",
        "a free name is kept",
        "a promised JPEG stands in as a .jpeg",
        "a photo's kind is told from its name",
        "a screenshot is told from its name",
        "an ordinary photo isn't a screenshot",
    };
    QStringList printed = linesOf(text);
    printed.removeLast();
    for (QString& line : printed)
        line.remove(QRegularExpression("^PASS catch: "));
    EXPECT_EQ(printed, expected);
}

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
    EXPECT_EQ(linesOf(text), (QStringList{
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
    CatchChecks::run(out);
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
    EXPECT_EQ(linesOf(text), (QStringList{"INFO  a note", "PASS notch: one", "All 1 notch checks passed"}));
    EXPECT_EQ(CheckTally::quoted({"a", "b"}), "[\"a\", \"b\"]");
    EXPECT_EQ(CheckTally::quoted({}), "[]");
}
