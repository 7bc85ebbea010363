/*
 * Checks each kind of rule, how rules combine, and which names are reported as invalid, all on
 * made-up items. The small builders at the top make one rule each, so a case reads as names, rules
 * and expected names. Most cases run through Kit's preview and join the results of several runs
 * into one list, so a result is matched to its run by position. Expected names are written out in
 * full, because much of what is checked is which part of a name a rule leaves alone.
 */
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Describe.h"
#include "Relabo/SelfTest/Groups.h"
#include "Relabo/SelfTest/Kit.h"

namespace Relabo::SelfTest {
namespace {

// For items that carry dates or folders of their own; newNames, which takes bare names, puts them
// all in "/t".
QStringList newNamesOf(const QList<FileItem>& items, const QList<Rule::Kind>& kinds)
{
    QStringList result;
    for (const Proposal& proposal : preview(items, kinds))
        result.append(proposal.newName);
    return result;
}

// Rows without a problem stay in the list as nullopt, so the result has one entry per item.
QList<std::optional<Problem>> problemsOf(const QList<FileItem>& items, const QList<Rule::Kind>& kinds)
{
    QList<std::optional<Problem>> result;
    for (const Proposal& proposal : preview(items, kinds))
        result.append(proposal.problem);
    return result;
}

// Left at its defaults, this is a plain search that ignores capitals and keeps out of the
// extension.
ReplaceRule replace(const QString& find, const QString& with, bool regex = false, bool caseSensitive = false,
                    bool includeExtension = false)
{
    return ReplaceRule{find, with, regex, caseSensitive, includeExtension};
}

AddRule add(const QString& text, Placement placement, qint64 index = 0) { return AddRule{text, placement, index}; }

RemoveRule remove(RemoveMode mode, qint64 count, qint64 from) { return RemoveRule{mode, count, from}; }

NumberRule number(qint64 start, qint64 step, qint64 padding, Placement placement, qint64 index,
                  const QString& separator, bool perFolder)
{
    return NumberRule{start, step, padding, placement, index, separator, perFolder};
}

// The index is fixed at 0; no case here puts a date at a position.
DateRule dateRule(DateSource source, const QString& format, Placement placement, const QString& separator,
                  bool fallback)
{
    return DateRule{source, format, placement, 0, separator, fallback};
}

// Sets the fields one by one, so that the expected names don't hang on the rule's own defaults.
TemplateRule templateRule(const QString& pattern, qint64 start, qint64 step, qint64 padding)
{
    TemplateRule rule;
    rule.pattern = pattern;
    rule.start = start;
    rule.step = step;
    rule.padding = padding;
    rule.perFolder = false;
    rule.dateSource = DateSource::created;
    rule.dateFormat = QStringLiteral("yyyy-MM-dd");
    rule.fallback = true;
    return rule;
}

QStringList one(const QString& name) { return {name}; }

} // namespace

void ruleChecks(Checks& checks)
{
    const QString t = QStringLiteral("/t");
    {
        // Each row reads name, changed, free of problems. "a.txt|false|true" is thus an unchanged
        // name with nothing wrong.
        QStringList rows;
        for (const Proposal& proposal : preview(items({"a.txt", "b"}, t), {})) {
            rows.append(QStringLiteral("%1|%2|%3")
                            .arg(proposal.newName, proposal.newName != proposal.originalName ? "true" : "false",
                                 proposal.problem ? "false" : "true"));
        }
        checks.expect(QStringLiteral("no rules: names stay as they are"), rows,
                      QStringList{"a.txt|false|true", "b|false|true"});
    }
    const QStringList images{"IMG_001.jpg", "img_002.jpg"};
    checks.expect(QStringLiteral("replace: plain text, ignoring capitals"),
                  newNames(images, {replace("img_", "Trip ")}), QStringList{"Trip 001.jpg", "Trip 002.jpg"});
    // Only the second name is written with a small "img_", so only that one changes.
    checks.expect(QStringLiteral("replace: matching capitals exactly"),
                  newNames(images, {replace("img_", "Trip ", false, true)}),
                  QStringList{"IMG_001.jpg", "Trip 002.jpg"});
    // "jpg" stands on both sides of the dot. The first run changes only the part before it; the
    // second has includeExtension on and changes both.
    checks.expect(QStringLiteral("replace: leaves the extension alone unless asked"),
                  newNames({"jpg-scan.jpg"}, {replace("jpg", "png")})
                      + newNames({"jpg-scan.jpg"}, {replace("jpg", "png", false, false, true)}),
                  QStringList{"png-scan.jpg", "png-scan.png"});
    // Both rules run on both names, and each pattern fits just one of them. "$" matches right
    // after "IMG_001" because the extension is not part of the text searched. The second pattern
    // turns 2024-03-07 round into 07.03.2024.
    checks.expect(QStringLiteral("replace: regular expression with groups"),
                  newNames({"IMG_001.jpg", "2024-03-07 notes.txt"},
                           {replace("^IMG_(\\d+)$", "Photo $1", true),
                            replace("(\\d{4})-(\\d{2})-(\\d{2})", "$3.$2.$1", true)}),
                  QStringList{"Photo 001.jpg", "07.03.2024 notes.txt"});
    {
        const QList<Proposal> proposals = preview(items({"a.txt", "b.txt"}, t), {replace("([a-z", "x", true)});
        // std::all_of is true for an empty list, so without the first test a preview with no rows
        // would pass.
        const bool blocked = !proposals.isEmpty() && std::all_of(proposals.begin(), proposals.end(), [](const Proposal& p) {
            return p.problem && p.problem->kind == Problem::Kind::rule && p.newName == p.originalName;
        });
        checks.check(QStringLiteral("replace: a broken regular expression blocks every row and changes nothing"),
                     blocked);
    }
    // Position 2 splits "beach" after "be". Position 99 lies past the end and is taken as the end,
    // giving "beach-".
    checks.expect(QStringLiteral("add: before, after and at a position"),
                  newNames(one("beach.png"), {add("Holiday ", Placement::prefix)})
                      + newNames(one("beach.png"), {add(" (edited)", Placement::suffix)})
                      + newNames(one("beach.png"), {add("-", Placement::position, 2)})
                      + newNames(one("beach.png"), {add("-", Placement::position, 99)}),
                  QStringList{"Holiday beach.png", "beach (edited).png", "be-ach.png", "beach-.png"});
    // The last argument counts characters from 1. In "IMG_1234", one character from the fourth is
    // the underscore, and 99 from the sixth takes "234" and stops at the end, leaving "IMG_1".
    checks.expect(QStringLiteral("remove: first N, last N and a range"),
                  newNames(one("IMG_1234.jpg"), {remove(RemoveMode::first, 4, 1)})
                      + newNames(one("IMG_1234.jpg"), {remove(RemoveMode::last, 2, 1)})
                      + newNames(one("IMG_1234.jpg"), {remove(RemoveMode::range, 1, 4)})
                      + newNames(one("IMG_1234.jpg"), {remove(RemoveMode::range, 99, 6)}),
                  QStringList{"1234.jpg", "IMG_12.jpg", "IMG1234.jpg", "IMG_1.jpg"});
    // 99 is more than the three letters of "abc". An extension that is left over doesn't save the
    // name: the row still counts as empty.
    checks.expect(QStringLiteral("remove: taking the whole name away is flagged"),
                  problemsOf(items(one("abc.jpg"), t), {remove(RemoveMode::first, 99, 1)}),
                  QList<std::optional<Problem>>{Problem::empty()});
    // The number replaces the whole stem, and the second rule then puts "Holiday-" before it. The
    // number's own separator isn't used, as no old name is left to set it apart from.
    checks.expect(QStringLiteral("numbering: Holiday-001 style via add + number"),
                  newNames({"x.jpg", "y.jpg", "z.jpg"},
                           {number(1, 1, 3, Placement::replace, 0, "-", false), add("Holiday-", Placement::prefix)}),
                  QStringList{"Holiday-001.jpg", "Holiday-002.jpg", "Holiday-003.jpg"});
    // 5, 10 and 15, padded to two digits; padding only adds zeros and leaves 10 and 15 alone.
    checks.expect(QStringLiteral("numbering: start, step, padding and separator"),
                  newNames({"a.txt", "b.txt", "c.txt"}, {number(5, 5, 2, Placement::suffix, 0, "_", false)}),
                  QStringList{"a_05.txt", "b_10.txt", "c_15.txt"});
    // Before the name, the separator goes between number and name. At position 1 the number is set
    // straight into "ab" and the "-" isn't used.
    checks.expect(QStringLiteral("numbering: before the name, and at a position"),
                  newNames(one("ab.txt"), {number(1, 1, 3, Placement::prefix, 0, " ", false)})
                      + newNames(one("ab.txt"), {number(1, 1, 2, Placement::position, 1, "-", false)}),
                  QStringList{"001 ab.txt", "a01b.txt"});
    {
        // "c.txt" is the third item but the first in "/y", so it gets 1 when counting starts again
        // for each folder and 3 when it doesn't.
        const QList<FileItem> folders = items({"a.txt", "b.txt"}, "/x") + items(one("c.txt"), "/y");
        checks.expect(QStringLiteral("numbering: can start again in each folder"),
                      newNamesOf(folders, {number(1, 1, 1, Placement::suffix, 0, "-", true)})
                          + newNamesOf(folders, {number(1, 1, 1, Placement::suffix, 0, "-", false)}),
                      QStringList{"a-1.txt", "b-2.txt", "c-1.txt", "a-1.txt", "b-2.txt", "c-3.txt"});
    }

    // The three dates differ in every field that the formats print, so a result shows which of
    // them was used.
    FileItem photo = items(one("photo.jpg"), QStringLiteral("/Users/me/Trip")).first();
    photo.created = date(2024, 6, 14, 9, 30, 15);
    photo.modified = date(2025, 1, 2, 3, 4, 5);
    photo.captured = date(2023, 12, 25, 18, 0, 0);
    FileItem uncaptured = photo;
    uncaptured.captured.reset();
    FileItem second = photo;
    // This copy is previewed in the same list as the first photo, so it needs an id of its own.
    // The copy without a capture date is previewed alone and keeps the old one.
    second.id = QUuid::createUuid();
    second.name = QStringLiteral("IMG_7.JPG");

    // As with numbers, the separator appears before or after the name but not when the date
    // replaces it.
    checks.expect(QStringLiteral("date: created, modified and capture date in a chosen format"),
                  newNamesOf({photo}, {dateRule(DateSource::created, "yyyy-MM-dd", Placement::prefix, "_", true)})
                      + newNamesOf({photo}, {dateRule(DateSource::modified, "yyyyMMdd_HHmmss", Placement::suffix, "-", true)})
                      + newNamesOf({photo},
                                   {dateRule(DateSource::captured, "yyyy-MM-dd HH.mm.ss", Placement::replace, "_", true)}),
                  QStringList{"2024-06-14_photo.jpg", "photo-20250102_030405.jpg", "2023-12-25 18.00.00.jpg"});
    // The fallback is the creation date, 2024-06-14, although the file also has a modified date.
    checks.expect(QStringLiteral("date: a file with no capture date falls back to its creation date"),
                  newNamesOf({uncaptured}, {dateRule(DateSource::captured, "yyyy-MM-dd", Placement::prefix, "_", true)}),
                  QStringList{"2024-06-14_photo.jpg"});
    checks.expect(QStringLiteral("date: …or is flagged when the fallback is off"),
                  problemsOf({uncaptured}, {dateRule(DateSource::captured, "yyyy-MM-dd", Placement::prefix, "_", false)}),
                  QList<std::optional<Problem>>{Problem::rule(QStringLiteral("This file has no capture date"))});
    // The format would give "09:30_photo.jpg". The rule itself works; it is the finished name that
    // is refused.
    checks.expect(QStringLiteral("date: a format with a colon is caught as an illegal name"),
                  problemsOf({photo}, {dateRule(DateSource::created, "HH:mm", Placement::prefix, "_", true)}),
                  QList<std::optional<Problem>>{Problem::illegal(QStringLiteral("a colon (:)"))});

    // For title case an underscore starts a new word but an apostrophe doesn't, hence "Photo" and
    // "Don't". Snake and kebab case join the words with their own sign, whatever stood between
    // them. They also split where a capital follows a small letter, as in "beachDay", and before
    // the last capital of a run, so "HTMLParser" becomes "html-parser". The extension keeps its
    // capitals throughout.
    checks.expect(QStringLiteral("case: lower, UPPER, Title, snake_case and kebab-case"),
                  newNames(one("My Holiday PHOTO.JPG"), {CaseRule{CaseMode::lower}})
                      + newNames(one("My Holiday photo.jpg"), {CaseRule{CaseMode::upper}})
                      + newNames(one("my holiday_photo don't.txt"), {CaseRule{CaseMode::title}})
                      + newNames(one("My Holiday Photo-final.JPG"), {CaseRule{CaseMode::snake}})
                      + newNames(one("IMG_0042 beachDay.png"), {CaseRule{CaseMode::kebab}})
                      + newNames(one("HTMLParser v2.swift"), {CaseRule{CaseMode::kebab}}),
                  QStringList{"my holiday photo.JPG", "MY HOLIDAY PHOTO.jpg", "My Holiday_Photo Don't.txt",
                              "my_holiday_photo_final.JPG", "img-0042-beach-day.png", "html-parser-v2.swift"});
    // A dot typed before the new extension isn't doubled: ".jpg" gives "a.jpg". Replacing also
    // adds an extension where there was none, as for "README".
    checks.expect(QStringLiteral("extension: lowercase, uppercase, replace, keep, remove, add"),
                  newNames(one("A.JPG"), {ExtensionRule{ExtensionMode::lower, {}}})
                      + newNames(one("a.jpg"), {ExtensionRule{ExtensionMode::upper, {}}})
                      + newNames(one("a.jpeg"), {ExtensionRule{ExtensionMode::replace, ".jpg"}})
                      + newNames(one("a.JPG"), {ExtensionRule{ExtensionMode::keep, {}}})
                      + newNames(one("a.jpg"), {ExtensionRule{ExtensionMode::remove, {}}})
                      + newNames(one("README"), {ExtensionRule{ExtensionMode::replace, "txt"}}),
                  QStringList{"A.jpg", "a.JPG", "a.jpg", "a.JPG", "a", "README.txt"});
    {
        // With splitsExtension off the whole name is the stem, so the extension rule has nothing
        // to change and " old" goes at the very end. A split at the dot would give "Archive v1
        // old.zip".
        FileItem folder = items(one("Archive v1.2"), t).first();
        folder.isDirectory = true;
        folder.splitsExtension = false;
        checks.expect(QStringLiteral("extension: a folder's name is never split at its last dot"),
                      newNamesOf({folder}, {ExtensionRule{ExtensionMode::replace, "zip"}, add(" old", Placement::suffix)}),
                      QStringList{"Archive v1.2 old"});
    }
    // What follows the dot in the first name has spaces in it, so it stays in the stem. A dot at
    // the very start doesn't split a name either, and of several dots only the last one does.
    checks.expect(QStringLiteral("names: a full stop followed by words isn't an extension"),
                  QList<NameParts>{RenameEngine::split(QStringLiteral("Notes v2. Final draft"), true),
                                   RenameEngine::split(QStringLiteral(".gitignore"), true),
                                   RenameEngine::split(QStringLiteral("archive.tar.gz"), true)},
                  QList<NameParts>{{"Notes v2. Final draft", {}}, {".gitignore", {}}, {"archive.tar", "gz"}});
    // The parent is the last part of the folder, "Trip". Numbers start at 10, go up by 2 and are
    // padded to four digits: 0010, 0012. The pattern doesn't name the extension, so each file
    // keeps its own.
    checks.expect(QStringLiteral("template: {name} {ext} {n} {date} {parent}"),
                  newNamesOf({photo, second}, {templateRule("{parent}_{date}_{n}_{name}", 10, 2, 4)}),
                  QStringList{"Trip_2024-06-14_0010_photo.jpg", "Trip_2024-06-14_0012_IMG_7.JPG"});
    // The first pattern places "JPG" itself and nothing is put after it, so the name ends in
    // ".bak". The second has no {ext} and gets ".JPG" added. {N} also shows that capitals in a
    // token don't matter.
    checks.expect(QStringLiteral("template: mentioning {ext} spells out the whole file name"),
                  newNamesOf({second}, {templateRule("{N}.{ext}.bak", 1, 1, 3)})
                      + newNamesOf({second}, {templateRule("Holiday-{n}", 1, 1, 3)}),
                  QStringList{"001.JPG.bak", "Holiday-001.JPG"});
    {
        const QList<Proposal> proposals = preview({photo}, {templateRule("{name}-{foo}", 1, 1, 3)});
        // As for the broken expression above, an empty preview must not pass. Here the names
        // aren't compared, only the kind of problem.
        const bool blocked = !proposals.isEmpty() && std::all_of(proposals.begin(), proposals.end(), [](const Proposal& p) {
            return p.problem && p.problem->kind == Problem::Kind::rule;
        });
        checks.check(QStringLiteral("template: an unknown token blocks the batch"), blocked);
    }
    // Adding "b" first gives "ab" and then "AB"; capitals first give "A" and then "Ab", with the
    // "b" left small.
    checks.expect(QStringLiteral("stack: rules run top to bottom"),
                  newNames(one("a.txt"), {add("b", Placement::suffix), CaseRule{CaseMode::upper}})
                      + newNames(one("a.txt"), {CaseRule{CaseMode::upper}, add("b", Placement::suffix)}),
                  QStringList{"AB.txt", "Ab.txt"});
    {
        // Kit's preview takes kinds and wraps each in a rule that is switched on, so a
        // switched-off rule has to go to the engine directly. An empty context will do, as no
        // dates or listings are involved.
        Rule off = Rule::make(add("x", Placement::prefix));
        off.enabled = false;
        QStringList got;
        for (const Proposal& proposal :
             RenameEngine::preview(items(one("a.txt"), t), {off, Rule::make(add("y", Placement::suffix))}, RenameContext{}))
            got.append(proposal.newName);
        checks.expect(QStringLiteral("stack: a switched-off rule is skipped"), got, QStringList{"ay.txt"});
    }
    // Each text is put before "a.txt", so the names tried include "x/a.txt", one of 305
    // characters, and ".a.txt", which is hidden for its leading dot. The expected problems stand
    // in the same order as the texts.
    checks.expect(QStringLiteral("invalid: slash, colon, line break, too long, hidden"),
                  QList<std::optional<Problem>>{problem("x/"), problem("x:"), problem("x\n"),
                                                problem(QString(300, QLatin1Char('x'))), problem(".")},
                  QList<std::optional<Problem>>{Problem::illegal("a slash (/)"), Problem::illegal("a colon (:)"),
                                                Problem::illegal("a line break or control character"),
                                                Problem::tooLong(), Problem::hidden()});
}

} // namespace Relabo::SelfTest
