/*
 * Looks up enum cases by word and words by case in two constant tables, one of plain entries and
 * one of a struct with an extra number. A word has to match exactly or nothing comes back, while a
 * case that is not in the table falls back to the first entry. The tables differ in order and in
 * the cases they leave out, which is what makes order and fallback visible.
 */
#include "Platform/Settings/RawTable.h"

#include <gtest/gtest.h>

using Platform::RawTable;

namespace {

// The last case must stay out of both tables, and middle out of kShadeFacts, or the fallback test
// has nothing to ask for.
enum class Shade { pale, middle, deep, unlisted };

// Two words differ from their case's name, so a lookup that went by names would fail; the å checks
// that a letter outside ASCII comes through whole.
constexpr RawTable::Entry<Shade> kShades[] = {
    {Shade::pale, "pale"}, {Shade::middle, "Middle grey"}, {Shade::deep, "tief-blåt"}};

// A table with more facts per case than the word.
struct ShadeFacts {
    Shade value;
    const char* raw;
    double weight;
};

// Deep comes first, against the enum's order, so values() can't pass by sorting and the fallback
// differs from that of kShades.
constexpr ShadeFacts kShadeFacts[] = {{Shade::deep, "deep", 0.9}, {Shade::pale, "pale", 0.1}};

struct RoundTrip {
    Shade value;
    QString raw;
};

class RawTableRoundTrip : public testing::TestWithParam<RoundTrip> {};

} // namespace

TEST_P(RawTableRoundTrip, WordAndCaseGiveEachOther)
{
    const RoundTrip& c = GetParam();
    EXPECT_EQ(RawTable::raw(kShades, c.value), c.raw);
    EXPECT_EQ(RawTable::from(kShades, c.raw), c.value);
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, RawTableRoundTrip,
                         testing::Values(RoundTrip{Shade::pale, QStringLiteral("pale")},
                                         RoundTrip{Shade::middle, QStringLiteral("Middle grey")},
                                         RoundTrip{Shade::deep, QStringLiteral("tief-blåt")}));

TEST(RawTable, TextThatIsNotExactlyAWordGivesNothing)
{
    // "deep" is a case's name and a word of the other table, but in kShades that case is written
    // "tief-blåt".
    for (const QString& text : {QString(), QStringLiteral("Pale"), QStringLiteral("pale "), QStringLiteral("middle grey"),
                                QStringLiteral("tief-blat"), QStringLiteral("unlisted"), QStringLiteral("deep")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(RawTable::from(kShades, text), std::nullopt);
    }
}

TEST(RawTable, ValuesKeepTheTablesOrder)
{
    EXPECT_EQ(RawTable::values(kShades), (QList<Shade>{Shade::pale, Shade::middle, Shade::deep}));
    EXPECT_EQ(RawTable::values(kShadeFacts), (QList<Shade>{Shade::deep, Shade::pale}));
}

TEST(RawTable, ATableWithMoreFactsIsReadByCase)
{
    // Exact comparison of doubles holds here because the same literal is read back with no
    // arithmetic on it.
    EXPECT_EQ(RawTable::entry(kShadeFacts, Shade::pale).weight, 0.1);
    EXPECT_EQ(RawTable::entry(kShadeFacts, Shade::deep).weight, 0.9);
    EXPECT_EQ(RawTable::raw(kShadeFacts, Shade::pale), QStringLiteral("pale"));
    EXPECT_EQ(RawTable::from(kShadeFacts, QStringLiteral("deep")), Shade::deep);
}

TEST(RawTable, ACaseTheTableLacksReadsAsTheFirstEntry)
{
    // The result alone doesn't tell a lacking case from the first one: pale and unlisted both read
    // "pale".
    EXPECT_EQ(RawTable::raw(kShades, Shade::unlisted), QStringLiteral("pale"));
    EXPECT_EQ(RawTable::entry(kShadeFacts, Shade::middle).value, Shade::deep);
}
