/*
 * Checks the parser for typed page ranges against a table of inputs and expected results, then
 * checks the writer that turns pages back into text. Each table row becomes one reported check,
 * even when it holds several inputs.
 */
#include "Leafrin/SelfTest/Checks.h"
#include "Leafrin/SelfTest/Groups.h"
#include "Leafrin/Ranges/PageRanges.h"

namespace Leafrin::SelfTest {
namespace {

using Range = PageRanges::Range;
using Problem = PageRanges::Problem;

// The wanted value is either a list of ranges or a Problem, so good and bad input go through the
// same comparison.
struct Parse {
    QString text;
    PageRanges::Parsed wanted;
};

// The page count applies to all inputs of the case; it fills open ends and sets the limit for
// pages past the end.
struct Case {
    QString name;
    int pageCount;
    QList<Parse> parses;
};

} // namespace

void rangeChecks(Checks& checks)
{
    // Ranges count from 1 and include both ends, so a single page 7 is {7, 7}. With 10 pages, "-2"
    // means 1 to 2 and "8-" means 8 to 10. A Problem carries what went wrong: "4-99" with 5 pages
    // reports page 99 and the count 5.
    const QList<Case> cases = {
        {QStringLiteral("ranges: \"1-3, 7, 10-12\""), 12,
         {{QStringLiteral("1-3, 7, 10-12"), QList<Range>{{1, 3}, {7, 7}, {10, 12}}}}},
        {QStringLiteral("ranges: spaces, a trailing comma and an en dash"), 9,
         {{QStringLiteral("  2 ,4 \u2013 5, "), QList<Range>{{2, 2}, {4, 5}}}}},
        {QStringLiteral("ranges: open ends \"-2, 8-\""), 10,
         {{QStringLiteral("-2, 8-"), QList<Range>{{1, 2}, {8, 10}}}}},
        {QStringLiteral("ranges: typed order and repeats are kept"), 9,
         {{QStringLiteral("7, 1-2, 7"), QList<Range>{{7, 7}, {1, 2}, {7, 7}}}}},
        {QStringLiteral("ranges: empty input is reported"), 5,
         {{QString(), Problem::empty()}, {QStringLiteral(" , "), Problem::empty()}}},
        {QStringLiteral("ranges: words are rejected"), 5,
         {{QStringLiteral("1, two"), Problem::unreadable(QStringLiteral("two"))}}},
        {QStringLiteral("ranges: \"1-2-3\" and \"-\" are rejected"), 5,
         {{QStringLiteral("1-2-3"), Problem::unreadable(QStringLiteral("1-2-3"))},
          {QStringLiteral("-"), Problem::unreadable(QStringLiteral("-"))}}},
        {QStringLiteral("ranges: page 0 is rejected"), 5, {{QStringLiteral("0-2"), Problem::startsAtOne()}}},
        {QStringLiteral("ranges: a page past the end is rejected"), 5,
         {{QStringLiteral("1-3, 9"), Problem::beyondEnd(9, 5)}, {QStringLiteral("4-99"), Problem::beyondEnd(99, 5)}}},
        {QStringLiteral("ranges: a backwards range is rejected"), 9,
         {{QStringLiteral("5-3"), Problem::backwards(QStringLiteral("5-3"))}}},
        {QStringLiteral("ranges: signs and decimals are rejected"), 9,
         {{QStringLiteral("+3"), Problem::unreadable(QStringLiteral("+3"))},
          {QStringLiteral("2.5"), Problem::unreadable(QStringLiteral("2.5"))}}},
    };
    for (const Case& item : cases) {
        bool passed = true;
        for (const Parse& parse : item.parses) {
            // Stops at the first mismatch, as a later match would otherwise overwrite the failure.
            passed = PageRanges::parse(parse.text, item.pageCount) == parse.wanted;
            if (!passed)
                break;
        }
        checks.check(item.name, passed);
    }
    // Runs of neighbours are joined and lone pages stand alone: 1, 2, 3 becomes "1-3" and 7 stays
    // "7". An empty set gives empty text.
    checks.check(QStringLiteral("ranges: a set of pages is written back compactly"),
                 PageRanges::text({1, 2, 3, 7, 10, 11, 12}) == QStringLiteral("1-3, 7, 10-12")
                     && PageRanges::text({}).isEmpty());
}

} // namespace Leafrin::SelfTest
