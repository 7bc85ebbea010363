/*
 * Builds models filled with made-up items, and the rule lists to go with them. SampleModel::make
 * puts together the folder's known names, the items and the given rules; preview calls it with the
 * sample rules and folds two of the cards. The items and the known names both come from names(),
 * so they agree with each other.
 */
#include "Relabo/Snapshot/SampleModel.h"

#include "Relabo/Engine/NameFold.h"
#include "Relabo/Model/AppModel.h"

#include <QTimeZone>

namespace Relabo {
namespace {

QList<FileItem> photos()
{
    // If this clock time is not valid in the system's zone, the present moment stands in, so the
    // items still get usable dates, though no longer fixed ones.
    QDateTime base(QDate(2026, 6, 12), QTime(9, 40), QTimeZone::systemTimeZone());
    if (!base.isValid())
        base = QDateTime::currentDateTime();
    const QStringList names = SampleModel::names();
    QList<FileItem> items;
    for (qsizetype row = 0; row < names.size(); ++row) {
        FileItem item;
        item.id = QUuid::createUuid();
        item.directory = SampleModel::folder();
        item.name = names[row];
        // Sizes and dates grow with the row. Row 2 has 2,674,000 bytes and falls 14 hours after
        // the base, at 23:40 the same day; row 3 is at 06:40 the next day, so dates in names
        // differ along the list.
        item.size = 2'400'000 + 137'000 * row;
        item.created = base.addSecs(7 * 3600 * row);
        item.modified = item.created;
        // Even the spreadsheet and the film get a capture date, so rules that use it find one on
        // every row.
        item.captured = item.created;
        items.append(item);
    }
    return items;
}

TemplateRule counted(const QString& pattern, DateSource source)
{
    TemplateRule rule;
    rule.pattern = pattern;
    rule.start = 1;
    rule.step = 1;
    rule.padding = 3;
    rule.perFolder = false;
    rule.dateSource = source;
    rule.dateFormat = QStringLiteral("yyyy-MM-dd");
    rule.fallback = true;
    return rule;
}

} // namespace

QStringList SampleModel::names()
{
    return {QStringLiteral("IMG_4301.JPG"),    QStringLiteral("IMG_4302.JPG"),     QStringLiteral("IMG_4303.JPG"),
            QStringLiteral("IMG_4307.JPG"),    QStringLiteral("IMG_4308.JPG"),     QStringLiteral("IMG_4312.HEIC"),
            QStringLiteral("IMG_4315.JPG"),    QStringLiteral("IMG_4316.JPG"),     QStringLiteral("Tram 28 (1).jpg"),
            QStringLiteral("Tram 28 (2).jpg"), QStringLiteral("sunset copy.png"),  QStringLiteral("sunset.png"),
            QStringLiteral("Budget copy.xlsx"), QStringLiteral("IMG_4320.MOV")};
}

std::unique_ptr<AppModel> SampleModel::make(const QList<Rule>& rules, const QSet<QString>& extraNames)
{
    auto model = std::make_unique<AppModel>(nullptr, std::nullopt);
    // Extra names go in as given, while the sample's names are folded first. The set is meant to
    // hold folded names, so the caller has to fold its own.
    QSet<QString> known = extraNames;
    for (const QString& name : names())
        known.insert(NameFold::fold(name));
    model->setExisting({{folder(), known}});
    model->setItems(photos());
    model->setRules(rules);
    return model;
}

std::unique_ptr<AppModel> SampleModel::preview()
{
    auto model = make(sampleRules());
    // Cards are folded by rule id, so the ids are read back from the finished model. The indexes
    // rely on sampleRules giving three rules; the date rule between them stays open.
    model->setCollapsed({model->rules()[0].id, model->rules()[2].id});
    return model;
}

QList<Rule> SampleModel::sampleRules()
{
    // The rules build on one another: IMG_4301.JPG, counted as 1, becomes Lisbon-001.JPG, then
    // gets its capture date and an underscore in front, and last a small jpg.
    return {Rule::make(counted(QStringLiteral("Lisbon-{n}"), DateSource::created)),
            Rule::make(DateRule{DateSource::captured, QStringLiteral("yyyy-MM-dd"), Placement::prefix, 0,
                                QStringLiteral("_"), true}),
            Rule::make(ExtensionRule{ExtensionMode::lower, QString()})};
}

QList<Rule> SampleModel::foldedRules()
{
    Rule number = Rule::make(NumberRule{1, 1, 3, Placement::suffix, 0, QStringLiteral("-"), false});
    number.enabled = false;
    return {Rule::make(ReplaceRule{QStringLiteral("IMG_"), QStringLiteral("Lisbon "), false, false, false}), number,
            Rule::make(ExtensionRule{ExtensionMode::lower, QString()})};
}

QList<Rule> SampleModel::problemRules()
{
    // The pattern drops a bracketed number or the word copy, which makes names meet: Tram 28
    // (1).jpg and Tram 28 (2).jpg both become Tram 28.jpg, and sunset copy.png runs into
    // sunset.png.
    return {Rule::make(ReplaceRule{QStringLiteral(" \\(\\d+\\)| copy"), QString(), true, false, false}),
            Rule::make(CaseRule{CaseMode::title})};
}

QList<Rule> SampleModel::everyKindRules()
{
    // The group in the pattern keeps the digits: IMG_4301 becomes Photo 4301, and names without
    // IMG_ and digits pass this rule unchanged.
    return {Rule::make(ReplaceRule{QStringLiteral("IMG_(\\d+)"), QStringLiteral("Photo $1"), true, false, false}),
            Rule::make(AddRule{QStringLiteral("Lisbon "), Placement::position, 4}),
            Rule::make(RemoveRule{RemoveMode::range, 4, 2}),
            Rule::make(NumberRule{1, 1, 3, Placement::suffix, 0, QStringLiteral("-"), false}),
            Rule::make(DateRule{DateSource::captured, QStringLiteral("yyyy-MM-dd"), Placement::prefix, 0,
                                QStringLiteral("_"), true}),
            Rule::make(CaseRule{CaseMode::title}),
            Rule::make(ExtensionRule{ExtensionMode::replace, QStringLiteral("jpeg")}),
            Rule::make(counted(QStringLiteral("{parent}-{date}-{n}"), DateSource::captured))};
}

} // namespace Relabo
