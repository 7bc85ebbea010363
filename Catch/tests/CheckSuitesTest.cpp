#include "Catch/Engine/CatchChecks.h"
#include "Catch/Engine/CheckSuite.h"
#include "Catch/Panel/NotchChecks.h"
#include "Catch/tests/CheckLines.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>

using namespace Catch;

namespace {

QStringList catchCheckNames()
{
    return {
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
}

QStringList notchCheckNames()
{
    return {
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
}

// One of the product's self-check suites: the word its lines carry, how it
// runs, and the name of every check in the order they run.
struct SuiteCase {
    std::string area;
    bool (*run)(QTextStream& out);
    QStringList names;
};

class CheckSuitesTest : public ::testing::TestWithParam<SuiteCase> {};

} // namespace

TEST_P(CheckSuitesTest, EveryCheckPassesAndTheLastLineCountsThem)
{
    const SuiteCase& suite = GetParam();
    const QString area = QString::fromStdString(suite.area);
    QString text;
    QTextStream out(&text);
    EXPECT_TRUE(suite.run(out));
    const QStringList lines = checkLines(text);
    ASSERT_FALSE(lines.isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].startsWith("PASS " + area + ": "));
    }
    EXPECT_EQ(lines.last(), QString("All %1 %2 checks passed").arg(lines.size() - 1).arg(area));
    EXPECT_EQ(lines.size() - 1, suite.names.size());
}

TEST_P(CheckSuitesTest, PrintsEveryNamedCheckInOrder)
{
    const SuiteCase& suite = GetParam();
    QString text;
    QTextStream out(&text);
    suite.run(out);
    QStringList printed = checkLines(text);
    printed.removeLast();
    for (QString& line : printed)
        line.remove(QRegularExpression("^PASS " + QString::fromStdString(suite.area) + ": "));
    EXPECT_EQ(printed, suite.names);
}

INSTANTIATE_TEST_SUITE_P(
    Suites, CheckSuitesTest,
    ::testing::Values(SuiteCase{"catch", &CheckSuite::run<CatchChecks>, catchCheckNames()},
                      SuiteCase{"notch", &CheckSuite::run<NotchChecks>, notchCheckNames()}),
    [](const ::testing::TestParamInfo<SuiteCase>& info) { return info.param.area; });

namespace {

// A suite of two groups that records the order they ran in.
class TwoGroups : public CheckSuite {
public:
    TwoGroups(QTextStream& out, bool secondPasses) : CheckSuite("sample", out), m_secondPasses(secondPasses) {}

    QStringList ran;

private:
    void groups() override
    {
        ran << "first";
        check("one", true);
        ran << "second";
        check("two", m_secondPasses, "why");
    }

    bool m_secondPasses;
};

} // namespace

TEST(CheckSuiteTest, RunsItsGroupsThenTheCountLineAndSaysWhetherAllPassed)
{
    for (const bool secondPasses : {true, false}) {
        SCOPED_TRACE(secondPasses ? "all pass" : "one fails");
        QString text;
        QTextStream out(&text);
        TwoGroups suite(out, secondPasses);
        EXPECT_EQ(suite.runAll(), secondPasses);
        EXPECT_EQ(suite.ran, (QStringList{"first", "second"}));
        const QString second = secondPasses ? "PASS sample: two" : "FAIL sample: two (why)";
        const QString count = secondPasses ? "All 2 sample checks passed" : "1 of 2 sample checks failed";
        EXPECT_EQ(checkLines(text), (QStringList{"PASS sample: one", second, count}));
    }
}
