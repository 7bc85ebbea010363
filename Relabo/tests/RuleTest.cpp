/*
 * Checks rules as plain values, without renaming any file. The first tests fix the defaults, the
 * names of the enumerations and the summary text for each kind of rule. The rest turn rules into
 * JSON and back, and pin down what the reader accepts: unknown keys are passed over, but a
 * missing, mistyped or ambiguous value refuses the rule, and one refused rule refuses its whole
 * list. The small builder functions return Rule::Kind, so their results can stand directly in the
 * tables.
 */
#include "Relabo/Rules/Rule.h"
#include "Relabo/Rules/RuleJson.h"
#include "Fixtures.h"

#include <QJsonDocument>

using namespace Relabo;

namespace {

// One row of the summary table. The label goes into the failure trace, as many rows run through
// the same two expectations.
struct SummaryCase {
    const char* label;
    Rule::Kind kind;
    QString summary;
};

// Sets the fields one by one and leaves the separator and the per-folder flag at their defaults.
// The index matters only for Placement::position, hence the default of 0.
Rule::Kind numbering(qint64 start, qint64 step, qint64 padding, Placement placement = Placement::suffix,
                     qint64 index = 0)
{
    NumberRule rule;
    rule.start = start;
    rule.step = step;
    rule.padding = padding;
    rule.placement = placement;
    rule.index = index;
    return rule;
}

Rule::Kind replacing(const QString& find, const QString& with, bool regex)
{
    ReplaceRule rule;
    rule.find = find;
    rule.with = with;
    rule.regex = regex;
    return rule;
}

Rule::Kind dated(DateSource source, const QString& format, Placement placement)
{
    DateRule rule;
    rule.source = source;
    rule.format = format;
    rule.placement = placement;
    return rule;
}

// The order is mode, count, from, as in the struct itself. Both numbers have the same type, so
// swapping them compiles: removing(RemoveMode::range, 3, 2) means 3 characters from position 2.
Rule::Kind removing(RemoveMode mode, qint64 count, qint64 from)
{
    return RemoveRule{mode, count, from};
}

Rule::Kind extension(ExtensionMode mode, const QString& replacement = {})
{
    return ExtensionRule{mode, replacement};
}

Rule::Kind templated(const QString& pattern)
{
    TemplateRule rule;
    rule.pattern = pattern;
    return rule;
}

// Kept as a QString so that table rows can join it to literals with +, which two plain character
// arrays do not allow.
const QString ellipsis = QStringLiteral("\u2026");

} // namespace

TEST(Rule, NewRulesStartAsTheEditorsExpect)
{
    const QList<Rule::Kind> defaults = Rule::defaults();
    ASSERT_EQ(defaults.size(), 8);
    EXPECT_EQ(Rule::caseNames(), (QStringList{"replace", "add", "remove", "number", "date", "changeCase",
                                              "fileExtension", "template"}));
    // A default's place in the list must equal its index in the variant, and caseNames follows the
    // same order. The std::get calls below rely on this and would throw if a kind were moved.
    for (qsizetype i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(defaults[i].index(), std::size_t(i));

    const auto& number = std::get<NumberRule>(defaults[3]);
    EXPECT_EQ(number.start, 1);
    EXPECT_EQ(number.step, 1);
    EXPECT_EQ(number.padding, 3);
    EXPECT_EQ(number.placement, Placement::suffix);
    EXPECT_EQ(number.separator, QStringLiteral("-"));
    EXPECT_FALSE(number.perFolder);
    const auto& date = std::get<DateRule>(defaults[4]);
    EXPECT_EQ(date.format, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(date.separator, QStringLiteral("_"));
    EXPECT_EQ(date.placement, Placement::prefix);
    EXPECT_TRUE(date.fallback);
    EXPECT_EQ(std::get<TemplateRule>(defaults[7]).pattern, QStringLiteral("{name}-{n}"));
    EXPECT_EQ(std::get<ExtensionRule>(defaults[6]).mode, ExtensionMode::lower);

    // Both rules come from the same default, yet each call to make gives a new id. The id takes
    // part in equality, so two rules with identical settings still differ.
    const Rule a = Rule::make(defaults[0]);
    const Rule b = Rule::make(defaults[0]);
    EXPECT_TRUE(a.enabled);
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a, b);
}

TEST(Rule, EnumerationsKeepTheirOrderAndNames)
{
    // Compares the whole list, so adding, removing or reordering a placement fails here.
    EXPECT_EQ(RawValues<Placement>::all(),
              (QList<Placement>{Placement::prefix, Placement::suffix, Placement::position, Placement::replace}));
    EXPECT_EQ(RawValues<CaseMode>::raw(CaseMode::kebab), QStringLiteral("kebab"));
    EXPECT_EQ(RawValues<ExtensionMode>::from(QStringLiteral("remove")), ExtensionMode::remove);
    // Unknown text gives nullopt instead of falling back to some default, and capitals count:
    // "Prefix" is not "prefix".
    EXPECT_EQ(RawValues<Placement>::from(QStringLiteral("middle")), std::nullopt);
    EXPECT_EQ(RawValues<Placement>::from(QStringLiteral("Prefix")), std::nullopt);
    for (const DateSource source : RawValues<DateSource>::all())
        EXPECT_EQ(RawValues<DateSource>::from(RawValues<DateSource>::raw(source)), source);
}

TEST(Rule, SummariesReadAsTheCardsShowThem)
{
    // Several rows mark limits. Padding 25 shows only 20 digits, and padding 0 shows the bare
    // number. With step -1 the series 1, 0, -1 reads 001, 000, -001, so the minus sign is not
    // counted in the width. A typed extension " .JPG " loses its spaces and its dot but keeps its
    // capitals, while "..." leaves nothing and is treated like an empty one. A template of one
    // space counts as a template.
    const QList<SummaryCase> cases{
        {"new numbering", NumberRule{}, QStringLiteral("001, 002, 003") + ellipsis + " after the name"},
        {"padding 0", numbering(1, 1, 0), QStringLiteral("1, 2, 3") + ellipsis + " after the name"},
        {"padding 25", numbering(1, 1, 25),
         QStringLiteral("00000000000000000001, 00000000000000000002, 00000000000000000003") + ellipsis +
             " after the name"},
        {"step -1", numbering(1, -1, 3), QStringLiteral("001, 000, -001") + ellipsis + " after the name"},
        {"at a position", numbering(1, 1, 3, Placement::position, 4),
         QStringLiteral("001, 002, 003") + ellipsis + " after character 4"},
        {"instead of the name", numbering(10, 5, 2, Placement::replace),
         QStringLiteral("10, 15, 20") + ellipsis + " instead of the name"},
        {"new date", DateRule{}, "Date created as yyyy-MM-dd, before the name"},
        {"empty date format", dated(DateSource::modified, {}, Placement::suffix),
         "Date modified as " + ellipsis + ", after the name"},
        {"capture date", dated(DateSource::captured, "yyyy", Placement::prefix),
         "Date the photo was taken as yyyy, before the name"},
        {"remove a word", replacing("IMG", {}, false), QStringLiteral("Remove \u201CIMG\u201D")},
        {"remove a pattern", replacing("\\d+", {}, true), QStringLiteral("Remove /\\d+/")},
        {"replace text", replacing("a", "b", false), QStringLiteral("\u201Ca\u201D becomes \u201Cb\u201D")},
        {"replace a pattern", replacing("x+", "y", true), QStringLiteral("/x+/ becomes \u201Cy\u201D")},
        {"nothing to find", replacing({}, "set", false), "Nothing to find yet"},
        {"new add", AddRule{}, "No text yet"},
        {"add after a character", AddRule{"X", Placement::position, 2},
         QStringLiteral("\u201CX\u201D after character 2")},
        {"add as suffix", AddRule{"!", Placement::suffix, 0}, QStringLiteral("\u201C!\u201D after the name")},
        {"remove one", RemoveRule{}, "The first 1 character"},
        {"remove last", removing(RemoveMode::last, 4, 1), "The last 4 characters"},
        {"remove a range", removing(RemoveMode::range, 3, 2), "3 characters from position 2"},
        {"lower", CaseRule{CaseMode::lower}, "lowercase"},
        {"upper", CaseRule{CaseMode::upper}, "UPPERCASE"},
        {"title", CaseRule{CaseMode::title}, "Title Case"},
        {"snake", CaseRule{CaseMode::snake}, "snake_case"},
        {"kebab", CaseRule{CaseMode::kebab}, "kebab-case"},
        {"keep extension", extension(ExtensionMode::keep), "Keep as it is"},
        {"lower extension", extension(ExtensionMode::lower), "Make lowercase"},
        {"upper extension", extension(ExtensionMode::upper), "Make UPPERCASE"},
        {"remove extension", extension(ExtensionMode::remove), "Remove"},
        {"cleaned extension", extension(ExtensionMode::replace, " .JPG "), "Change to .JPG"},
        {"only full stops", extension(ExtensionMode::replace, "..."), "No new extension yet"},
        {"no extension yet", extension(ExtensionMode::replace), "No new extension yet"},
        {"new template", TemplateRule{}, "{name}-{n}"},
        {"empty template", templated({}), "No template yet"},
        {"a space is a template", templated(" "), " "},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Rule::summary(c.kind), c.summary);
        // Guards the table as well as the code: a row that expected empty text would pass the
        // comparison above, yet a card must have something to show.
        EXPECT_FALSE(Rule::summary(c.kind).isEmpty());
    }
}

TEST(Rule, PlacementPhrases)
{
    // The 9 must not appear in the result, since only Placement::position uses the number.
    EXPECT_EQ(phrase(Placement::prefix, 9), QStringLiteral("before the name"));
    EXPECT_EQ(phrase(Placement::suffix, 9), QStringLiteral("after the name"));
    EXPECT_EQ(phrase(Placement::position, 12), QStringLiteral("after character 12"));
    EXPECT_EQ(phrase(Placement::replace, 0), QStringLiteral("instead of the name"));
}

TEST(RuleJson, EveryKindRoundTripsWithItsSettings)
{
    // Most settings here differ from the defaults, so a field that was skipped in writing or
    // reading would come back changed. Padding 25 and the negative numbers must survive exactly:
    // limits applied for display have no place in storage.
    ReplaceRule replace{"IMG_(\\d+)", "Photo-$1", true, true, true};
    AddRule add{"draft ", Placement::position, -3};
    RemoveRule remove{RemoveMode::range, 7, 2};
    NumberRule number{-5, 7, 25, Placement::replace, 4, "~", true};
    DateRule date{DateSource::captured, "EEE d MMM", Placement::suffix, 2, " @ ", false};
    TemplateRule pattern{"{Parent}/{n}", 100, -10, 0, true, DateSource::modified, "", false};
    const QList<Rule::Kind> kinds{replace, add, remove, number, date, CaseRule{CaseMode::title},
                                  ExtensionRule{ExtensionMode::replace, "webp"}, pattern};
    for (const Rule::Kind& kind : kinds) {
        SCOPED_TRACE(Rule::caseName(kind).toStdString());
        Rule rule = Rule::make(kind);
        // Alternates with the kind's index, so replace is stored enabled and add disabled, and
        // both values of the flag make the trip.
        rule.enabled = kind.index() % 2 == 0;
        const QJsonObject json = RuleJson::encode(rule);
        // Ids are written in capitals without braces, so the text has to be put in that form
        // before comparing.
        EXPECT_EQ(json.value("id").toString(), rule.id.toString(QUuid::WithoutBraces).toUpper());
        // The kind is an object with exactly one key, the case name, and the settings lie beneath
        // it.
        EXPECT_EQ(json.value("kind").toObject().keys(), QStringList{Rule::caseName(kind)});
        const auto back = RuleJson::decode(json);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, rule);
    }
}

TEST(RuleJson, TheStoredListIsCompactAndReadsBack)
{
    QList<Rule> rules;
    for (const Rule::Kind& kind : Rule::defaults())
        rules.append(Rule::make(kind));
    const QByteArray bytes = RuleJson::encodeList(rules);
    EXPECT_FALSE(bytes.contains('\n'));
    // Equality covers ids, settings and the order of the list. Order matters to the comparison, so
    // the reader may not sort or regroup rules.
    EXPECT_EQ(RuleJson::decodeList(bytes), rules);
    // An empty array is a valid list with no rules. It must stay distinct from nullopt, which
    // means the data was refused.
    EXPECT_EQ(RuleJson::decodeList(QByteArray("[]")), QList<Rule>());
}

namespace {

// One JSON value that must be refused, with the exact message where the test cares about it.
struct JsonRefusal {
    const char* label;
    const char* json;
    QString error;  // empty: any refusal
};

} // namespace

TEST(RuleJson, ReadingIsStrict)
{
    const QString wrongCount = RuleJson::wrongKeyCount();
    // The first three rows share one message because the reader counts the case keys it knows: two
    // in the first row, none in the empty kind, and none for "shuffle". The other rows spoil a
    // single point each, such as a flag given as 1, a count given as "2" or 1.5, or a setting left
    // out, so none of these may be converted or filled in.
    const QList<JsonRefusal> cases{
        {"two case keys",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"replace":{"_0":{"find":"","with":"","regex":false,"caseSensitive":false,"includeExtension":false}},"add":{"_0":{"text":"","placement":"prefix","index":0}}}})",
         wrongCount},
        {"empty kind", R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{}})", wrongCount},
        {"only an unknown case",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"shuffle":{"_0":{}}}})",
         wrongCount},
        {"numbering without perFolder",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"number":{"_0":{"start":1,"step":1,"padding":3,"placement":"suffix","index":0,"separator":"-"}}}})",
         {}},
        {"placement middle",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"add":{"_0":{"text":"x","placement":"middle","index":0}}}})",
         {}},
        {"a bad id",
         R"({"id":"not-an-id","enabled":true,"kind":{"changeCase":{"_0":{"mode":"lower"}}}})", {}},
        {"no id", R"({"enabled":true,"kind":{"changeCase":{"_0":{"mode":"lower"}}}})", {}},
        {"enabled as a number",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":1,"kind":{"changeCase":{"_0":{"mode":"lower"}}}})",
         {}},
        {"no _0", R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"changeCase":{"mode":"lower"}}})",
         {}},
        {"a count as text",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"remove":{"_0":{"mode":"first","count":"2","from":1}}}})",
         {}},
        {"a fractional count",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"remove":{"_0":{"mode":"first","count":1.5,"from":1}}}})",
         {}},
        {"a flag as text",
         R"({"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"replace":{"_0":{"find":"","with":"","regex":"no","caseSensitive":false,"includeExtension":false}}}})",
         {}},
        {"not an object", R"("changeCase")", {}},
    };
    for (const JsonRefusal& c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        // The value is wrapped in an array so that the last row, a bare string, still forms a
        // document with an ordinary top level. The assertion separates a typing mistake in the
        // table from a refusal by the reader.
        const auto document = QJsonDocument::fromJson(QByteArray("[") + c.json + "]");
        ASSERT_TRUE(document.isArray());
        EXPECT_EQ(RuleJson::decode(document.array().first(), &error), std::nullopt);
        // A refusal must always come with a reason, even in rows that leave its wording open.
        EXPECT_FALSE(error.isEmpty());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(error, c.error);
        }
    }
}

TEST(RuleJson, UnknownKeysArePassedOverAtEveryLevel)
{
    // Extra keys sit beside the rule's fields, beside the case name, beside "_0" and inside the
    // settings. "later" is not a known case, so changeCase is still the only one counted and the
    // rule is accepted.
    const QByteArray json =
        R"([{"id":"7d2a3c1b-0000-4000-8000-000000000001","enabled":false,"note":"mine",
            "kind":{"changeCase":{"_0":{"mode":"snake","colour":"red"},"_1":3},"later":{}}}])";
    const auto rules = RuleJson::decodeList(json);
    ASSERT_TRUE(rules.has_value());
    ASSERT_EQ(rules->size(), 1);
    EXPECT_FALSE(rules->first().enabled);
    // The id was written in small letters above. Comparing QUuid values instead of text shows that
    // either spelling reads as the same id.
    EXPECT_EQ(rules->first().id, QUuid::fromString(QStringLiteral("7D2A3C1B-0000-4000-8000-000000000001")));
    EXPECT_EQ(std::get<CaseRule>(rules->first().kind).mode, CaseMode::snake);
}

TEST(RuleJson, OneBadRuleRefusesTheWholeList)
{
    // The first rule is complete and valid, and only the mode "shout" in the second is unknown.
    // Returning the first rule alone would quietly shorten the user's list, so the result must be
    // nullopt.
    const QByteArray json =
        R"([{"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,"kind":{"changeCase":{"_0":{"mode":"lower"}}}},
            {"id":"7D2A3C1B-0000-4000-8000-000000000002","enabled":true,"kind":{"changeCase":{"_0":{"mode":"shout"}}}}])";
    EXPECT_EQ(RuleJson::decodeList(json), std::nullopt);
    EXPECT_EQ(RuleJson::decodeList(QByteArray("{}")), std::nullopt);
    EXPECT_EQ(RuleJson::decodeList(QByteArray("not json")), std::nullopt);
}

TEST(RuleJson, LargeNumbersKeepEveryDigit)
{
    NumberRule rule;
    // This is 2^53 + 1. Passed through a double it would turn into 9007199254740992, so the test
    // fails if the number loses its integer form on the way.
    rule.start = 9007199254740993;  // beyond a double's exact integers
    // The lowest value of the type, -9223372036854775808. Its magnitude does not fit in a positive
    // qint64, so a reader that parsed the digits first and negated afterwards would overflow.
    rule.step = std::numeric_limits<qint64>::min();
    const Rule stored = Rule::make(rule);
    // Goes through the encoded bytes and not just the JSON objects, so both writing the digits and
    // parsing them are covered.
    const auto back = RuleJson::decodeList(RuleJson::encodeList({stored}));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(std::get<NumberRule>(back->first().kind).start, 9007199254740993);
    EXPECT_EQ(std::get<NumberRule>(back->first().kind).step, std::numeric_limits<qint64>::min());
}
