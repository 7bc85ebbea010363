/*
 * Runs rules over file items through RenameEngine::preview and checks the proposals that come
 * back, each with a new name and perhaps a problem. The helpers build items and rules with fixed
 * dates in UTC, and outcome() turns a proposal into one string, so names and problems fit the same
 * tables. Clashes are tested both through preview and straight on findClashes. Which names are
 * taken on disk, and which folders ignore capitals, comes from the RenameContext, so a test sets
 * the state of a folder by filling it in. The last test covers the replacement text of regular
 * expressions.
 */
#include "Relabo/Engine/RegexTemplate.h"
#include "Relabo/Engine/RenameEngine.h"
#include "Fixtures.h"

using namespace Relabo;
using RelaboTest::item;

namespace {

// Three different days, so the expected name shows which of the dates a rule took.
const QDateTime created(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc());
const QDateTime modified(QDate(2024, 6, 2), QTime(18, 45), QTimeZone::utc());
const QDateTime captured(QDate(2023, 12, 25), QTime(18, 0), QTimeZone::utc());

// Has no capture date, so a rule that asks for one takes its fallback or fails. Tests that want
// one set captured themselves.
FileItem dated(const QString& directory, const QString& name)
{
    FileItem entry = item(directory, name);
    entry.created = created;
    entry.modified = modified;
    return entry;
}

// Dates are written in the context's zone, so it is fixed here. The folders' contents stay unknown
// and capitals count, unless a test adds to the context.
RenameContext utcContext()
{
    RenameContext context;
    context.timeZone = QTimeZone::utc();
    return context;
}

QList<Rule> rulesOf(const QList<Rule::Kind>& kinds)
{
    QList<Rule> rules;
    for (const Rule::Kind& kind : kinds)
        rules.append(Rule::make(kind));
    return rules;
}

QStringList newNames(const QList<Proposal>& proposals)
{
    QStringList names;
    for (const Proposal& proposal : proposals)
        names.append(proposal.newName);
    return names;
}

// One rule kind on one name: the new name, or the row's problem text.
struct NameCase {
    const char* label;
    Rule::Kind kind;
    QString name;
    QString result;
    // A folder's name isn't split into stem and extension. expectCases also gives folders no
    // dates.
    bool folder = false;
};

// The "! " in front tells a problem from a name, so a row that expects a name fails on any
// problem, and the other way round. The new name is dropped when there is a problem, although the
// proposal still has one.
QString outcome(const Proposal& proposal)
{
    return proposal.problem ? QStringLiteral("! ") + proposal.problem->message() : proposal.newName;
}

// Each row is a list of one file in /d with one rule. The counter therefore stays at its first
// value, {parent} gives d, and there is no second file to clash with.
void expectCases(const QList<NameCase>& cases)
{
    for (const NameCase& c : cases) {
        SCOPED_TRACE(std::string(c.label) + ": " + c.name.toStdString());
        FileItem entry = c.folder ? item("/d", c.name, true) : dated("/d", c.name);
        const auto proposals = RenameEngine::preview({entry}, rulesOf({c.kind}), utcContext());
        ASSERT_EQ(proposals.size(), 1);
        EXPECT_EQ(outcome(proposals.first()), c.result);
        // The proposal carries the item's id and its old name, so it can be matched to the item it
        // came from.
        EXPECT_EQ(proposals.first().id, entry.id);
        EXPECT_EQ(proposals.first().originalName, c.name);
    }
}

// By default find is plain text, capitals are ignored and only the stem is searched.
ReplaceRule replace(const QString& find, const QString& with, bool regex = false, bool caseSensitive = false,
                    bool includeExtension = false)
{
    // Filled in by the order of the fields. The last three are all bool, so two of them swapped
    // would still compile.
    return ReplaceRule{find, with, regex, caseSensitive, includeExtension};
}

// Start, step and padding keep their defaults, which number the first file 001. index is the
// character position for Placement::position.
NumberRule numbering(Placement placement, const QString& separator = QStringLiteral("-"), qint64 index = 0)
{
    NumberRule rule;
    rule.placement = placement;
    rule.separator = separator;
    rule.index = index;
    return rule;
}

DateRule dateRule(DateSource source, const QString& format, Placement placement = Placement::prefix,
                  bool fallback = true)
{
    DateRule rule;
    rule.source = source;
    rule.format = format;
    rule.placement = placement;
    rule.fallback = fallback;
    return rule;
}

TemplateRule templateRule(const QString& pattern)
{
    TemplateRule rule;
    rule.pattern = pattern;
    return rule;
}

} // namespace

TEST(Preview, ReplaceRules)
{
    // Matches don't overlap: in aaa the first two letters become b and the search goes on behind
    // them, which leaves ba. With includeExtension the rule sees the whole name, so an expression
    // can match the full stop, which is in neither part. A folder's name is whole anyway, so v1.2
    // is found. An empty find changes nothing, while removing the whole stem is a problem although
    // .txt would remain.
    expectCases({
        {"capitals ignored", replace("img", "Photo"), "IMG_1.jpg", "Photo_1.jpg"},
        {"capitals must match", replace("img", "Photo", false, true), "IMG_1.jpg", "IMG_1.jpg"},
        {"stem only", replace("jpg", "png"), "a.jpg", "a.jpg"},
        {"extension too", replace("jpg", "png", false, false, true), "a.jpg", "a.png"},
        {"every occurrence", replace("a", "", false, true), "banana.txt", "bnn.txt"},
        {"no overlaps", replace("aa", "b"), "aaa.txt", "ba.txt"},
        {"expression groups", replace("IMG_(\\d+)", "Photo-$1", true), "IMG_42.jpg", "Photo-42.jpg"},
        {"whole match", replace("\\d+", "<$0>", true), "a12b3.txt", "a<12>b<3>.txt"},
        {"escaped dollar", replace("\\d", "\\$", true), "a1.txt", "a$.txt"},
        {"expression ignores capitals", replace("photo", "x", true), "PHOTO.jpg", "x.jpg"},
        {"expression with capitals", replace("photo", "x", true, true), "PHOTO.jpg", "PHOTO.jpg"},
        {"across the extension", replace("\\.jpeg$", ".jpg", true, false, true), "a.jpeg", "a.jpg"},
        {"folders keep names whole", replace("v1.2", "v2", false, false, true), "Archive v1.2", "Archive v2", true},
        {"empty find", replace("", "x"), "a.txt", "a.txt"},
        {"removing everything", replace(".+", "", true), "abc.txt", "! The name would be empty"},
    });
}

TEST(Preview, AddRules)
{
    // Placement::replace acts as a prefix for added text, whereas number and date rules put their
    // text in place of the stem. The added text isn't cleaned: a slash goes into the name, and the
    // check of the finished name refuses it.
    expectCases({
        {"prefix", AddRule{"New ", Placement::prefix, 0}, "a.txt", "New a.txt"},
        {"suffix", AddRule{" copy", Placement::suffix, 0}, "a.txt", "a copy.txt"},
        {"position 1", AddRule{"X", Placement::position, 1}, "abc.txt", "aXbc.txt"},
        {"past the end", AddRule{"X", Placement::position, 99}, "abc.txt", "abcX.txt"},
        {"negative", AddRule{"X", Placement::position, -3}, "abc.txt", "Xabc.txt"},
        {"stored replace reads as prefix", AddRule{"X", Placement::replace, 0}, "abc.txt", "Xabc.txt"},
        {"empty text", AddRule{"", Placement::prefix, 0}, "abc.txt", "abc.txt"},
        {"a slash", AddRule{"a/", Placement::prefix, 0}, "b.txt", "! A name can't contain a slash (/)"},
    });
}

TEST(Preview, RemoveRules)
{
    // The numbers are the count and, for a range, its first character counted from 1: 3 from 2 on
    // takes bcd out of abcdef. A start of 0 acts as 1, and a start past the end or a negative
    // count removes nothing. In the last row start plus count would overflow a qint64, so the end
    // of the range can't be had by simply adding them.
    expectCases({
        {"first", RemoveRule{RemoveMode::first, 2, 1}, "abcdef.txt", "cdef.txt"},
        {"last", RemoveRule{RemoveMode::last, 2, 1}, "abcdef.txt", "abcd.txt"},
        {"range", RemoveRule{RemoveMode::range, 3, 2}, "abcdef.txt", "aef.txt"},
        {"range from 0", RemoveRule{RemoveMode::range, 1, 0}, "abc.txt", "bc.txt"},
        {"range past the end", RemoveRule{RemoveMode::range, 5, 10}, "abc.txt", "abc.txt"},
        {"negative count", RemoveRule{RemoveMode::first, -2, 1}, "abc.txt", "abc.txt"},
        {"characters, not code units", RemoveRule{RemoveMode::first, 1, 1}, "e\u0301t\u00E9.txt", "t\u00E9.txt"},
        {"everything", RemoveRule{RemoveMode::first, 10, 1}, "abc.txt", "! The name would be empty"},
        {"huge range", RemoveRule{RemoveMode::range, std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::max()},
         "abc.txt", "abc.txt"},
    });
}

TEST(Preview, NumberRules)
{
    // The separator goes between the number and the stem for prefix and suffix only. At a position
    // the number stands alone: Hol001iday, although the separator is a hyphen.
    expectCases({
        {"suffix", numbering(Placement::suffix), "Holiday.jpg", "Holiday-001.jpg"},
        {"prefix", numbering(Placement::prefix, " "), "Holiday.jpg", "001 Holiday.jpg"},
        {"position", numbering(Placement::position, "-", 3), "Holiday.jpg", "Hol001iday.jpg"},
        {"replace", numbering(Placement::replace), "a.txt", "001.txt"},
        {"folder", numbering(Placement::suffix, "_"), "Trip", "Trip_001", true},
    });

    // One counter runs through the list in its order, whatever the folder. With perFolder each
    // directory has its own, so /b begins at 001 again and Beach.jpg, the second file of /a, gets
    // 002.
    const QList<FileItem> items{dated("/a", "Holiday.jpg"), dated("/b", "Holiday.jpg"), dated("/a", "Beach.jpg")};
    EXPECT_EQ(newNames(RenameEngine::preview(items, rulesOf({NumberRule{}}), utcContext())),
              (QStringList{"Holiday-001.jpg", "Holiday-002.jpg", "Beach-003.jpg"}));
    NumberRule perFolder;
    perFolder.perFolder = true;
    EXPECT_EQ(newNames(RenameEngine::preview(items, rulesOf({perFolder}), utcContext())),
              (QStringList{"Holiday-001.jpg", "Holiday-001.jpg", "Beach-002.jpg"}));

    // A negative step counts down, here 10, 5 and 0, each padded to two digits.
    NumberRule backwards;
    backwards.start = 10;
    backwards.step = -5;
    backwards.padding = 2;
    backwards.placement = Placement::replace;
    const QList<FileItem> three{dated("/a", "x.txt"), dated("/a", "y.txt"), dated("/a", "z.txt")};
    EXPECT_EQ(newNames(RenameEngine::preview(three, rulesOf({backwards}), utcContext())),
              (QStringList{"10.txt", "05.txt", "00.txt"}));
}

TEST(Preview, DateRules)
{
    FileItem photo = dated("/p", "IMG_1.jpg");
    photo.captured = captured;
    const auto one = [](const FileItem& entry, const DateRule& rule) {
        return outcome(RenameEngine::preview({entry}, rulesOf({rule}), utcContext()).first());
    };
    // The defaults of DateRule: the creation date as yyyy-MM-dd, in front, with an underscore
    // after it.
    EXPECT_EQ(one(photo, DateRule{}), QStringLiteral("2024-05-01_IMG_1.jpg"));
    EXPECT_EQ(one(photo, dateRule(DateSource::modified, "yyyy", Placement::suffix)), QStringLiteral("IMG_1_2024.jpg"));
    EXPECT_EQ(one(photo, dateRule(DateSource::captured, "MMM d", Placement::replace)), QStringLiteral("Dec 25.jpg"));
    // The colon comes from the format, and the finished name is checked no matter which rule
    // brought it in.
    EXPECT_EQ(one(photo, dateRule(DateSource::captured, "yyyy-MM-dd HH:mm")),
              QStringLiteral("! A name can't contain a colon (:)"));
    // An empty format adds no date and no separator either.
    EXPECT_EQ(one(photo, dateRule(DateSource::created, "")), QStringLiteral("IMG_1.jpg"));

    const FileItem plain = dated("/p", "notes.txt");
    // The file has no capture date. With the fallback its creation date stands in; without it the
    // row gets a problem.
    EXPECT_EQ(one(plain, dateRule(DateSource::captured, "yyyy-MM-dd")), QStringLiteral("2024-05-01_notes.txt"));
    EXPECT_EQ(one(plain, dateRule(DateSource::captured, "yyyy-MM-dd", Placement::prefix, false)),
              QStringLiteral("! This file has no capture date"));

    FileItem undated = item("/p", "x.txt");
    // The fallback is on but finds no date at all. The message names the date the rule asked for,
    // not another that was tried.
    EXPECT_EQ(one(undated, dateRule(DateSource::created, "yyyy")), QStringLiteral("! This file has no creation date"));
    EXPECT_EQ(one(undated, dateRule(DateSource::modified, "yyyy")),
              QStringLiteral("! This file has no modification date"));
    // With a modification date present, the rule for the creation date falls back to it: June
    // gives 06.
    undated.modified = modified;
    EXPECT_EQ(one(undated, dateRule(DateSource::created, "MM")), QStringLiteral("06_x.txt"));
}

TEST(Preview, DatesAreWrittenInTheContextsZone)
{
    FileItem late = item("/p", "a.txt");
    // Tokyo is nine hours ahead of UTC, so 23:30 on 1 May is 08:30 on 2 May there, and the date in
    // the name moves on a day.
    late.created = QDateTime(QDate(2024, 5, 1), QTime(23, 30), QTimeZone::utc());
    RenameContext tokyo;
    tokyo.timeZone = QTimeZone("Asia/Tokyo");
    EXPECT_EQ(RenameEngine::preview({late}, rulesOf({DateRule{}}), tokyo).first().newName,
              QStringLiteral("2024-05-02_a.txt"));
}

TEST(Preview, CaseAndExtensionRules)
{
    // Letter case rules leave the extension alone: My File.JPG becomes my file.JPG. A new
    // extension is cleaned first, and one that is cleaned to nothing keeps the old extension
    // instead of removing it; that takes ExtensionMode::remove. Replacing also gives an extension
    // to a name that had none. For a folder there is no extension to change, so v1.2 keeps its
    // look.
    expectCases({
        {"lower", CaseRule{CaseMode::lower}, "My File.JPG", "my file.JPG"},
        {"upper", CaseRule{CaseMode::upper}, "straße.txt", "STRASSE.txt"},
        {"title", CaseRule{CaseMode::title}, "hello world.txt", "Hello World.txt"},
        {"snake", CaseRule{CaseMode::snake}, "My Holiday.JPG", "my_holiday.JPG"},
        {"kebab", CaseRule{CaseMode::kebab}, "MyHTMLFile v2.md", "my-html-file-v2.md"},
        {"snake of marks", CaseRule{CaseMode::snake}, "___.txt", "! The name would be empty"},
        {"keep", ExtensionRule{ExtensionMode::keep, {}}, "a.JPG", "a.JPG"},
        {"lower ext", ExtensionRule{ExtensionMode::lower, {}}, "a.JPG", "a.jpg"},
        {"upper ext", ExtensionRule{ExtensionMode::upper, {}}, "a.jpg", "a.JPG"},
        {"remove ext", ExtensionRule{ExtensionMode::remove, {}}, "a.jpg", "a"},
        {"replace ext", ExtensionRule{ExtensionMode::replace, " .webp "}, "a.jpg", "a.webp"},
        {"gains an extension", ExtensionRule{ExtensionMode::replace, "txt"}, "README", "README.txt"},
        {"cleaned to nothing", ExtensionRule{ExtensionMode::replace, "..."}, "a.jpg", "a.jpg"},
        {"folders keep names whole", ExtensionRule{ExtensionMode::upper, {}}, "Archive v1.2", "Archive v1.2", true},
    });
}

TEST(Preview, TemplatesWithCountersAndDates)
{
    FileItem photo = dated("/Photos/Trip", "IMG_1.HEIC");
    photo.captured = captured;
    // A template without {ext} makes only the stem, and the file keeps its extension: "fixed"
    // gives fixed.png. One with {ext} spells the whole name and nothing is added after it. An
    // empty template changes nothing. The message about a bad token begins with the rule's place
    // in the list, counted from 1.
    expectCases({
        {"name and counter", TemplateRule{}, "Beach.jpg", "Beach-001.jpg"},
        {"parent", templateRule("{parent} {n}"), "x.png", "d 001.png"},
        {"literal only", templateRule("fixed"), "x.png", "fixed.png"},
        {"bad token", templateRule("{x}"), "x.png",
         "! Rule 1: {x} isn't a token. Use {name}, {ext}, {n}, {date} or {parent}"},
        {"empty template", templateRule(""), "x.png", "x.png"},
        {"ext spells the whole name", templateRule("{name}.{ext}.bak"), "a.txt", "a.txt.bak"},
    });

    TemplateRule dateFirst = templateRule("{date}_{n}");
    dateFirst.dateSource = DateSource::captured;
    EXPECT_EQ(RenameEngine::preview({photo}, rulesOf({dateFirst}), utcContext()).first().newName,
              QStringLiteral("2023-12-25_001.HEIC"));
    // The template sees what the rule before it left, not the original name: ExtensionRule{}
    // lowers HEIC, so {ext} gives heic.
    EXPECT_EQ(RenameEngine::preview({photo}, rulesOf({ExtensionRule{}, templateRule("{name}.{ext}")}), utcContext())
                  .first()
                  .newName,
              QStringLiteral("IMG_1.heic"));

    // Each folder counts from 0 in steps of 10: the files in /Trip get 0 and 10, and the one in
    // /Home, between them in the list, has its own 0.
    TemplateRule counted = templateRule("{parent}-{n}");
    counted.start = 0;
    counted.step = 10;
    counted.padding = 4;
    counted.perFolder = true;
    const QList<FileItem> items{dated("/Trip", "a.jpg"), dated("/Home", "b.jpg"), dated("/Trip", "c.png")};
    EXPECT_EQ(newNames(RenameEngine::preview(items, rulesOf({counted}), utcContext())),
              (QStringList{"Trip-0000.jpg", "Home-0000.jpg", "Trip-0010.png"}));

    TemplateRule noDate = templateRule("{date}");
    noDate.dateSource = DateSource::captured;
    noDate.fallback = false;
    EXPECT_EQ(outcome(RenameEngine::preview({dated("/p", "a.txt")}, rulesOf({noDate}), utcContext()).first()),
              QStringLiteral("! This file has no capture date"));
    // The same settings as above, but the template doesn't use {date}, so the missing date is no
    // problem.
    TemplateRule noDatePiece = templateRule("{name}-x");
    noDatePiece.dateSource = DateSource::captured;
    noDatePiece.fallback = false;
    EXPECT_EQ(RenameEngine::preview({dated("/p", "a.txt")}, rulesOf({noDatePiece}), utcContext()).first().newName,
              QStringLiteral("a-x.txt"));
}

TEST(Preview, NoRulesChangeNothing)
{
    const QList<FileItem> items{dated("/a", "x.txt"), dated("/a", "y.txt")};
    const auto proposals = RenameEngine::preview(items, {}, utcContext());
    // Every item gets a proposal at its own index, even with nothing to do. The loop below relies
    // on that.
    ASSERT_EQ(proposals.size(), 2);
    for (qsizetype i = 0; i < items.size(); ++i) {
        EXPECT_EQ(proposals[i].newName, items[i].name);
        EXPECT_EQ(proposals[i].problem, std::nullopt);
        EXPECT_EQ(proposals[i].directory, items[i].directory);
    }
}

TEST(Preview, ABrokenRuleBlocksEveryRowAndCountsSwitchedOffRules)
{
    // Two rules can't be compiled, and the message is about the first of them. Its number is its
    // place in the whole list, so the switched-off rule before it counts and "(" belongs to rule
    // 2. A rule broken like this stops the whole preview: each row keeps its old name and shows
    // the same problem.
    QList<Rule> rules = rulesOf({CaseRule{CaseMode::upper}, replace("(", "x", true), replace("[", "y", true)});
    rules[0].enabled = false;
    const QList<FileItem> items{dated("/a", "one.txt"), dated("/a", "two.txt")};
    const auto proposals = RenameEngine::preview(items, rules, utcContext());
    for (const Proposal& proposal : proposals) {
        EXPECT_EQ(proposal.newName, proposal.originalName);
        ASSERT_TRUE(proposal.problem.has_value());
        EXPECT_EQ(proposal.problem->message(), QStringLiteral("Rule 2: \u201C(\u201D isn't a valid regular expression"));
    }
}

TEST(Preview, ASwitchedOffRuleIsSkipped)
{
    // Had the first rule run, the name would be Ax.txt.
    QList<Rule> rules = rulesOf({CaseRule{CaseMode::upper}, AddRule{"x", Placement::suffix, 0}});
    rules[0].enabled = false;
    EXPECT_EQ(RenameEngine::preview({dated("/a", "a.txt")}, rules, utcContext()).first().newName,
              QStringLiteral("ax.txt"));
}

TEST(Preview, RulesRunInOrder)
{
    const auto run = [](const QList<Rule::Kind>& kinds) {
        return RenameEngine::preview({dated("/a", "Beach Day.JPG")}, rulesOf(kinds), utcContext()).first().newName;
    };
    // These two give the same name in either order, as kebab case leaves the hyphen and the digits
    // of -001 as they are.
    EXPECT_EQ(run({CaseRule{CaseMode::kebab}, NumberRule{}}), QStringLiteral("beach-day-001.JPG"));
    EXPECT_EQ(run({NumberRule{}, CaseRule{CaseMode::kebab}}), QStringLiteral("beach-day-001.JPG"));
    // Here the order shows. RemoveRule{} takes away the first character: the x that was just
    // added, or the B of Beach when it runs first.
    EXPECT_EQ(run({AddRule{"x", Placement::prefix, 0}, RemoveRule{}}), QStringLiteral("Beach Day.JPG"));
    EXPECT_EQ(run({RemoveRule{}, AddRule{"x", Placement::prefix, 0}}), QStringLiteral("xeach Day.JPG"));
}

TEST(Preview, ClashesInTheList)
{
    // b.txt becomes a.txt while a.txt keeps its name.
    const QList<FileItem> items{dated("/a", "a.txt"), dated("/a", "b.txt"), dated("/other", "b.txt")};
    const auto proposals =
        RenameEngine::preview(items, rulesOf({replace("b", "a", false, true)}), utcContext());
    // Both sides of a clash are marked, even the file that isn't renamed.
    EXPECT_EQ(proposals[0].problem, Problem::duplicate());
    EXPECT_EQ(proposals[1].problem, Problem::duplicate());
    EXPECT_EQ(proposals[2].problem, std::nullopt) << "the same name in another folder is fine";
}

namespace {

// problems has one entry for each of the renames, in the same order, and an empty optional stands
// for a row without a problem.
struct ClashCase {
    const char* label;
    QList<std::pair<QString, QString>> renames;  // original -> new, all in /d
    QSet<QString> onDisk;
    QList<std::optional<Problem>> problems;
    bool caseless = false;  // whether /d ignores capitals
};

} // namespace

TEST(Preview, ClashFinder)
{
    const auto dup = std::optional<Problem>(Problem::duplicate());
    const auto taken = std::optional<Problem>(Problem::exists());
    const std::optional<Problem> fine;
    // Names are compared by composition, and by capitals too unless the folder is caseless. Twins
    // are listed files whose old names differ in composition only. They may keep their names or be
    // suffixed alike, since they stood side by side before. They clash once both get the very same
    // spelling, and a third file that takes their name marks all three. Old names that differ in
    // capitals get no such allowance in a caseless folder.
    const QList<ClashCase> cases{
        {"two renamed to one name", {{"a.txt", "x.txt"}, {"b.txt", "x.txt"}}, {"a.txt", "b.txt"}, {dup, dup}},
        {"a swap", {{"p.txt", "q.txt"}, {"q.txt", "p.txt"}}, {"p.txt", "q.txt"}, {fine, fine}},
        {"a chain", {{"1.txt", "2.txt"}, {"2.txt", "3.txt"}}, {"1.txt", "2.txt"}, {fine, fine}},
        {"taken by a file outside the list", {{"a.txt", "b.txt"}}, {"a.txt", "b.txt"}, {taken}},
        {"taken by a hidden file", {{"a", ".b"}}, {"a", ".b"}, {Problem::hidden()}},
        {"capitals only", {{"photo.JPG", "photo.jpg"}}, {"photo.JPG"}, {fine}},
        {"capitals differ from a file outside", {{"a.txt", "B.txt"}}, {"a.txt", "b.txt"}, {fine}},
        {"A.txt and a.txt keep their names", {{"A.txt", "A.txt"}, {"a.txt", "a.txt"}}, {"A.txt", "a.txt"},
         {fine, fine}},
        {"composition is one name", {{"x.txt", "cafe\u0301.txt"}}, {"x.txt", "caf\u00E9.txt"}, {taken}},
        {"unknown folder", {{"a.txt", "b.txt"}}, {}, {fine}},
        {"renamed onto a name differing in capitals from a kept one",
         {{"Report.txt", "Report.txt"}, {"b.txt", "report.txt"}}, {"Report.txt", "b.txt"}, {fine, fine}},
        // In a folder that ignores capitals the same names are one.
        {"caseless: renamed onto a name differing in capitals from a kept one",
         {{"Report.txt", "Report.txt"}, {"b.txt", "report.txt"}}, {"Report.txt", "b.txt"}, {dup, dup}, true},
        {"caseless: capitals differ from a file outside", {{"a.txt", "B.txt"}}, {"a.txt", "b.txt"}, {taken}, true},
        {"caseless: listed with other capitals on disk", {{"a.txt", "B.txt"}}, {"a.txt", "b.TXT"}, {taken}, true},
        {"caseless: A.txt and a.txt keep their names", {{"A.txt", "A.txt"}, {"a.txt", "a.txt"}}, {"A.txt", "a.txt"},
         {dup, dup}, true},
        {"caseless: capitals only", {{"photo.JPG", "photo.jpg"}}, {"photo.JPG"}, {fine}, true},
        {"caseless: a swap of capitals", {{"a.txt", "B.txt"}, {"b.txt", "A.txt"}}, {"a.txt", "b.txt"}, {fine, fine},
         true},
        // Names apart only in how their accents are encoded stand side by side.
        {"twins by composition keep their names", {{"caf\u00E9.txt", "caf\u00E9.txt"}, {"cafe\u0301.txt", "cafe\u0301.txt"}},
         {"caf\u00E9.txt"}, {fine, fine}},
        {"twins by composition suffixed alike", {{"caf\u00E9.txt", "caf\u00E9-1.txt"}, {"cafe\u0301.txt", "cafe\u0301-1.txt"}},
         {"caf\u00E9.txt"}, {fine, fine}},
        {"twins brought to one spelling", {{"caf\u00E9.txt", "x.txt"}, {"cafe\u0301.txt", "x.txt"}}, {"caf\u00E9.txt"},
         {dup, dup}},
        {"a third file taking the twins' name",
         {{"caf\u00E9.txt", "caf\u00E9.txt"}, {"cafe\u0301.txt", "cafe\u0301.txt"}, {"b.txt", "caf\u00E9.txt"}},
         {"caf\u00E9.txt", "b.txt"}, {dup, dup, dup}},
        {"twins by capitals are no twins", {{"A.txt", "A-1.txt"}, {"a.txt", "a-1.txt"}}, {"a.txt"}, {dup, dup}, true},
        {"caseless: composition is one name too", {{"x.txt", "CAFE\u0301.txt"}}, {"x.txt", "caf\u00E9.txt"}, {taken},
         true},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.label);
        QList<Proposal> proposals;
        // findClashes doesn't check names itself, so a row that gains a leading dot is given its
        // problem beforehand, as preview would have done by then.
        for (const auto& [from, to] : c.renames)
            proposals.append(Proposal{QUuid::createUuid(), "/d", from, to,
                                      to.startsWith('.') && !from.startsWith('.') ? std::optional(Problem::hidden())
                                                                                  : std::nullopt});
        RenameContext context;
        // An empty set is left out of the context altogether. The folder's content is then
        // unknown, and no name counts as taken on disk.
        if (!c.onDisk.isEmpty())
            context.existing.insert("/d", c.onDisk);
        if (c.caseless)
            context.caseless.insert("/d");
        // Works in place: the problems are written into the proposals that were passed in.
        RenameEngine::findClashes(proposals, context);
        ASSERT_EQ(proposals.size(), c.problems.size());
        for (qsizetype i = 0; i < proposals.size(); ++i)
            EXPECT_EQ(proposals[i].problem, c.problems[i]) << "row " << i;
    }
}

TEST(Preview, NamesTakenOnDiskComeFromTheContext)
{
    RenameContext context = utcContext();
    // Numbering turns a.txt into a-001.txt. That name is in the folder and no listed file gives it
    // up, so it is taken.
    context.existing.insert("/a", {"a.txt", "a-001.txt"});
    const auto proposals =
        RenameEngine::preview({dated("/a", "a.txt")}, rulesOf({NumberRule{}}), context);
    EXPECT_EQ(proposals.first().problem, Problem::exists());
}

TEST(Preview, ProblemsKeepTheirPrecedence)
{
    // A rule that fails on one file wins over the check, which wins over clashes.
    FileItem undated = item("/a", "x.txt");
    const QList<FileItem> items{undated, dated("/a", "y.txt"), dated("/a", "z.txt")};
    // Text in single quotes is copied as it stands, so the dated files both become same.txt and
    // clash. x.txt has no date to format: the rule itself fails on it, and the row keeps its old
    // name and that problem.
    const auto proposals = RenameEngine::preview(
        items, rulesOf({dateRule(DateSource::created, "'same'", Placement::replace)}), utcContext());
    EXPECT_EQ(proposals[0].problem, Problem::rule("This file has no creation date"));
    EXPECT_EQ(proposals[0].newName, QStringLiteral("x.txt"));
    EXPECT_EQ(proposals[1].problem, Problem::duplicate());
    EXPECT_EQ(proposals[2].problem, Problem::duplicate());

    // Both files end as ..txt. Placement::replace puts the full stop in front, which makes the
    // stems .a and .b, and then the last character of each stem goes. The names are equal, but the
    // check has already marked both rows as hidden, and the search for clashes leaves that alone.
    const auto hidden = RenameEngine::preview({dated("/a", "a.txt"), dated("/a", "b.txt")},
                                              rulesOf({AddRule{".", Placement::replace, 0}, RemoveRule{RemoveMode::last, 1, 1}}),
                                              utcContext());
    EXPECT_EQ(hidden[0].problem, Problem::hidden()) << "a checked row is not also a duplicate";
    EXPECT_EQ(hidden[1].problem, Problem::hidden());
}

TEST(Preview, AnUnchangedRowIsNotCheckedButCanStillClash)
{
    // The first file keeps its name, so the colon it already had isn't reported, but it still
    // holds the name the second file is about to get. The second row does change, so it is
    // checked, and its colon comes before the clash.
    const auto proposals = RenameEngine::preview({dated("/a", "bad:name.txt"), dated("/a", "x.txt")},
                                                 rulesOf({replace("x", "bad:name", false, true)}), utcContext());
    EXPECT_EQ(proposals[0].problem, Problem::duplicate());
    EXPECT_EQ(proposals[1].problem, Problem::illegal("a colon (:)"));
}

TEST(RegexTemplate, ReplacementTemplates)
{
    // Matches ab1 and cd2 in the text below, so each replacement appears twice in the result.
    const QRegularExpression expression(QStringLiteral("(?<word>[a-z]+)(\\d)"));
    // A group that doesn't exist gives nothing, as $9 shows, while a $ with no number after it
    // stands for itself. A backslash makes the next character plain text, so \$1 isn't a group. At
    // the very end, with nothing to escape, the backslash disappears.
    const QList<std::pair<QString, QString>> cases{
        {"$2$1", "1ab2cd"},
        {"<$0>", "<ab1><cd2>"},
        {"${word}", "abcd"},
        {"\\$1", "$1$1"},
        {"$12", "ab2cd2"},  // only two groups: $1, then the digit 2
        {"$", "$$"},
        {"$9", ""},
        {"x\\", "xx"},
    };
    for (const auto& [replacement, result] : cases) {
        SCOPED_TRACE(replacement.toStdString());
        EXPECT_EQ(RegexTemplate::replaceAll(QStringLiteral("ab1cd2"), expression, replacement), result);
    }
    // The expression matches the empty text before each letter and at the end, four places in abc.
    // After an empty match the search has to move on by itself, or it would find the same place
    // for ever.
    EXPECT_EQ(RegexTemplate::replaceAll("abc", QRegularExpression("x*"), "-"), QStringLiteral("-a-b-c-"));
}
