#include "Catch/Panel/NotchChecks.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Catch;

namespace {

QStringList linesOf(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

} // namespace

TEST(NotchChecksTest, EveryCheckPassesAndTheLastLineCountsThem)
{
    QString text;
    QTextStream out(&text);
    EXPECT_TRUE(NotchChecks::run(out));
    const QStringList lines = linesOf(text);
    ASSERT_FALSE(lines.isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith("PASS notch: "));
    }
    EXPECT_EQ(lines.last(), QString("All %1 notch checks passed").arg(lines.size() - 1));
}

TEST(NotchChecksTest, PrintsEveryNamedCheckInOrder)
{
    QString text;
    QTextStream out(&text);
    NotchChecks::run(out);
    const QStringList expected{
        "far away, nothing reaches",
        "at the notch, it reaches all the way",
        "on the way, a drop leans towards the file",
        "and stays close to the menu bar",
        "closer reaches further",
        "it opens just under the notch",
        "not lower down",
        "not far to the side",
        "over the open island it stays",
        "well away from it, it folds",
        "the island hangs from the middle of the top",
        "closed, it has no glass",
        "open, it's solid",
        "the others make room for the one aimed at",
        "and keep still when none is",
        "the middle choices arrive first",
        "the second row after the first",
        "a screen with no notch still has somewhere to open",
        "at most eight choices",
        "one tile per family",
        "a family's tile is its usual way",
        "with every way on it, in the tool's order",
        "a job on its own has no ways",
        "the best job comes first",
        "under 200 KB counts down to 200 KB",
        "under 2 MB counts down to 2 MB",
        "small enough to email counts down to 18 MB",
        "make it a JPG flips its label to JPG",
        "resizing shows the size it goes to",
        "a job it doesn't know still gets a tile",
        "every known job says what it does",
    };
    QStringList printed = linesOf(text);
    printed.removeLast();
    for (QString& line : printed)
        line.remove(QRegularExpression("^PASS notch: "));
    EXPECT_EQ(printed, expected);
}

TEST(NotchChecksTest, AFailurePrintsItsDetailInParentheses)
{
    QString text;
    QTextStream out(&text);
    NotchChecks checks(out);
    checks.check("on the way, a drop leans towards the file", false, "(x: 430, y: 30, r: 0)");
    checks.check("closer reaches further", true, "0.5 0.2");
    checks.tally().summary();
    EXPECT_EQ(linesOf(text), (QStringList{"FAIL notch: on the way, a drop leans towards the file ((x: 430, y: 30, r: 0))",
                                          "PASS notch: closer reaches further", "1 of 2 notch checks failed"}));
}
