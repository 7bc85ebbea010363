#include "Leafrin/Ranges/PageRanges.h"

#include <gtest/gtest.h>

using Leafrin::PageRanges;
using Range = PageRanges::Range;
using Problem = PageRanges::Problem;

namespace {

struct ParseCase {
    const char* name;
    QString text;
    int pageCount;
    std::variant<QList<Range>, Problem> expected;
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

std::string describe(const PageRanges::Parsed& parsed)
{
    if (const auto* problem = std::get_if<Problem>(&parsed))
        return "problem: " + problem->message().toStdString();
    std::string text = "ranges:";
    for (const Range& r : std::get<QList<Range>>(parsed))
        text += " " + std::to_string(r.lower) + "-" + std::to_string(r.upper);
    return text;
}

const QString enDash = QString(QChar(0x2013));
const QString emDash = QString(QChar(0x2014));

} // namespace

class PageRangesParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PageRangesParse, ReadsAsExpected)
{
    const auto& c = GetParam();
    const auto parsed = PageRanges::parse(c.text, c.pageCount);
    EXPECT_TRUE(parsed == c.expected) << "got " << describe(parsed) << ", wanted " << describe(c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PageRangesParse,
    ::testing::Values(
        ParseCase{"listAndRanges", "1-3, 7, 10-12", 12, QList<Range>{{1, 3}, {7, 7}, {10, 12}}},
        ParseCase{"spacesTrailingCommaEnDash", "  2 ,4 " + enDash + " 5, ", 9, QList<Range>{{2, 2}, {4, 5}}},
        ParseCase{"openEnds", "-2, 8-", 10, QList<Range>{{1, 2}, {8, 10}}},
        ParseCase{"spacedDash", "3 - 5", 10, QList<Range>{{3, 5}}},
        ParseCase{"openStartSpaced", "- 5", 10, QList<Range>{{1, 5}}},
        ParseCase{"orderAndRepeatsKept", "7, 1-2, 7", 10, QList<Range>{{7, 7}, {1, 2}, {7, 7}}},
        ParseCase{"emDash", "2" + emDash + "4", 9, QList<Range>{{2, 4}}},
        ParseCase{"semicolons", "1;3", 5, QList<Range>{{1, 1}, {3, 3}}},
        ParseCase{"lineBreaks", "1\r\n2\n3\u2028" "4\u0085" "5", 5,
                  QList<Range>{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        ParseCase{"leadingZeros", "007", 9, QList<Range>{{7, 7}}},
        ParseCase{"nineDigitsIsANumber", "999999999", 5, Problem::beyondEnd(999999999, 5)},
        ParseCase{"emptyText", "", 5, Problem::empty()},
        ParseCase{"blanks", "   ", 5, Problem::empty()},
        ParseCase{"onlyCommas", " , ", 5, Problem::empty()},
        ParseCase{"namesOnlyTheBadItem", "1, two", 5, Problem::unreadable("two")},
        ParseCase{"twoDashes", "1-2-3", 5, Problem::unreadable("1-2-3")},
        ParseCase{"loneDash", "-", 5, Problem::unreadable("-")},
        ParseCase{"plusSign", "+3", 5, Problem::unreadable("+3")},
        ParseCase{"decimal", "2.5", 5, Problem::unreadable("2.5")},
        ParseCase{"tenDigits", "1234567890", 5, Problem::unreadable("1234567890")},
        ParseCase{"spaceInsideNumber", "1 2", 5, Problem::unreadable("1 2")},
        ParseCase{"arabicDigits", QString::fromUtf8("\xd9\xa3"), 5, Problem::unreadable(QString::fromUtf8("\xd9\xa3"))},
        ParseCase{"zeroFirst", "0-2", 5, Problem::startsAtOne()},
        ParseCase{"zeroAlone", "0", 5, Problem::startsAtOne()},
        ParseCase{"pastTheEnd", "1-3, 9", 5, Problem::beyondEnd(9, 5)},
        ParseCase{"upperPastTheEnd", "4-99", 5, Problem::beyondEnd(99, 5)},
        ParseCase{"lowerCheckedFirst", "9-3", 5, Problem::beyondEnd(9, 5)},
        ParseCase{"backwards", "5-3", 9, Problem::backwards("5-3")},
        ParseCase{"backwardsWithEnDash", "5" + enDash + "3", 9, Problem::backwards("5-3")},
        ParseCase{"firstProblemOnly", "x, 0", 5, Problem::unreadable("x")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageRangesMessages, SayWhatIsWrongInPlainWords)
{
    const struct {
        Problem problem;
        QString message;
    } cases[] = {
        {Problem::unreadable("two"),
         QStringLiteral("Can't read \u201Ctwo\u201D. Use page numbers and ranges like 1-3, 7, 10-12.")},
        {Problem::beyondEnd(9, 5), QStringLiteral("There is no page 9. This PDF has 5 pages.")},
        {Problem::beyondEnd(2, 1), QStringLiteral("There is no page 2. This PDF has 1 page.")},
        {Problem::beyondEnd(12345, 10000), QStringLiteral("There is no page 12345. This PDF has 10000 pages.")},
        {Problem::backwards("5-3"), QStringLiteral("\u201C5-3\u201D runs backwards. Put the lower page first.")},
        {Problem::empty(), QStringLiteral("No pages chosen yet.")},
        {Problem::startsAtOne(), QStringLiteral("Page numbers start at 1.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(c.problem.message(), c.message);
    }
}

TEST(PageRangesPages, KeepRangeOrderAndRepeats)
{
    EXPECT_EQ(PageRanges::pages({{7, 7}, {1, 2}, {7, 7}}), (QList<int>{7, 1, 2, 7}));
    EXPECT_EQ(PageRanges::pages({{3, 5}}), (QList<int>{3, 4, 5}));
    EXPECT_TRUE(PageRanges::pages({}).isEmpty());
}

TEST(PageRangesText, WritesCompactRuns)
{
    EXPECT_EQ(PageRanges::text({1, 2, 3, 7, 10, 11, 12}), QStringLiteral("1-3, 7, 10-12"));
    EXPECT_EQ(PageRanges::text({}), QString());
    EXPECT_EQ(PageRanges::text({4, 3}), QStringLiteral("3-4"));
    EXPECT_EQ(PageRanges::text({9}), QStringLiteral("9"));
}

TEST(PageRangesText, ParsesBackToTheSortedSet)
{
    const QList<QSet<int>> sets = {{1}, {2, 4, 6}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {10, 1, 5, 6, 7}, {3, 9, 8}};
    for (const auto& set : sets) {
        const QString text = PageRanges::text(set);
        SCOPED_TRACE(text.toStdString());
        const auto parsed = PageRanges::parse(text, 10);
        ASSERT_TRUE(std::holds_alternative<QList<Range>>(parsed));
        QList<int> sorted(set.begin(), set.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(PageRanges::pages(std::get<QList<Range>>(parsed)), sorted);
    }
}
