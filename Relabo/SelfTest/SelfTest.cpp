#include "Relabo/SelfTest/SelfTest.h"

#include "Platform/Files/Paths.h"
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/Model/AppModel.h"
#include "Relabo/Presets/PresetStore.h"
#include "Relabo/Renamer/Renamer.h"
#include "Relabo/Rules/RuleJson.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <functional>

namespace Relabo {
namespace {

// A failed check gives its detail; an empty detail means it passed.
using Check = std::function<QString()>;

QString expectEqual(const QString& what, const QString& got, const QString& wanted)
{
    if (got == wanted)
        return {};
    return QStringLiteral("%1: got \u201C%2\u201D, wanted \u201C%3\u201D").arg(what, got, wanted);
}

FileItem sampleItem(const QString& directory, const QString& name)
{
    FileItem item;
    item.id = QUuid::createUuid();
    item.directory = directory;
    item.name = name;
    item.created = QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc());
    item.modified = item.created;
    return item;
}

RenameContext fixedContext()
{
    RenameContext context;
    context.timeZone = QTimeZone::utc();
    return context;
}

QString newNames(const QList<Proposal>& proposals)
{
    QStringList names;
    for (const Proposal& proposal : proposals)
        names.append(proposal.newName);
    return names.join(QStringLiteral(", "));
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString checkNumbering()
{
    const QList<FileItem> items{sampleItem(QStringLiteral("/Trip"), QStringLiteral("Holiday.jpg")),
                                sampleItem(QStringLiteral("/Other"), QStringLiteral("Holiday.jpg")),
                                sampleItem(QStringLiteral("/Trip"), QStringLiteral("Beach.jpg"))};
    NumberRule perFolder;
    perFolder.perFolder = true;
    const QString inList = newNames(RenameEngine::preview(items, {Rule::make(NumberRule{})}, fixedContext()));
    const QString byFolder = newNames(RenameEngine::preview(items, {Rule::make(perFolder)}, fixedContext()));
    QString detail = expectEqual(QStringLiteral("in list order"), inList,
                                 QStringLiteral("Holiday-001.jpg, Holiday-002.jpg, Beach-003.jpg"));
    if (detail.isEmpty())
        detail = expectEqual(QStringLiteral("per folder"), byFolder,
                             QStringLiteral("Holiday-001.jpg, Holiday-001.jpg, Beach-002.jpg"));
    return detail;
}

QString checkTemplateAndCase()
{
    const QList<FileItem> items{sampleItem(QStringLiteral("/Photos/Trip"), QStringLiteral("IMG_0001.HEIC"))};
    TemplateRule dated;
    dated.pattern = QStringLiteral("{date}_{parent}-{n}.{ext}");
    const QString got = newNames(RenameEngine::preview(
        items, {Rule::make(dated), Rule::make(ExtensionRule{})}, fixedContext()));
    QString detail = expectEqual(QStringLiteral("template"), got, QStringLiteral("2024-05-01_Trip-001.heic"));
    if (detail.isEmpty())
        detail = expectEqual(QStringLiteral("snake case"), RenameEngine::changeCase(QStringLiteral("MyHTMLFile v2"), CaseMode::snake),
                             QStringLiteral("my_html_file_v2"));
    if (detail.isEmpty())
        detail = expectEqual(QStringLiteral("title case"), RenameEngine::titleCase(QStringLiteral("hello_world's end")),
                             QStringLiteral("Hello_World's End"));
    return detail;
}

QString checkBrokenRule()
{
    ReplaceRule broken;
    broken.find = QStringLiteral("(");
    broken.regex = true;
    const auto proposals = RenameEngine::preview({sampleItem(QStringLiteral("/a"), QStringLiteral("x.txt"))},
                                                 {Rule::make(CaseRule{}), Rule::make(broken)}, fixedContext());
    if (proposals.size() != 1 || !proposals[0].problem)
        return QStringLiteral("the row shows no problem");
    if (proposals[0].newName != QLatin1String("x.txt"))
        return QStringLiteral("the row changed to ") + proposals[0].newName;
    return expectEqual(QStringLiteral("message"), proposals[0].problem->message(),
                       QStringLiteral("Rule 2: \u201C(\u201D isn't a valid regular expression"));
}

QString checkClashes()
{
    QList<Proposal> swap{{QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("p.txt"), QStringLiteral("q.txt"), {}},
                         {QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("q.txt"), QStringLiteral("p.txt"), {}}};
    const QHash<QString, QSet<QString>> onDisk{
        {QStringLiteral("/d"), {QStringLiteral("p.txt"), QStringLiteral("q.txt"), QStringLiteral("taken.txt")}}};
    RenameEngine::findClashes(swap, onDisk);
    if (swap[0].problem || swap[1].problem)
        return QStringLiteral("a swap inside the list was taken for a clash");

    QList<Proposal> same{{QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("a.txt"), QStringLiteral("one.txt"), {}},
                         {QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("b.txt"), QStringLiteral("one.txt"), {}},
                         {QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("c.txt"), QStringLiteral("taken.txt"), {}}};
    RenameEngine::findClashes(same, onDisk);
    if (same[0].problem != Problem::duplicate() || same[1].problem != Problem::duplicate())
        return QStringLiteral("two files given one name were not both marked");
    if (same[2].problem != Problem::exists())
        return QStringLiteral("a name taken on disk was not marked");

    QList<Proposal> capitals{{QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("A.txt"), QStringLiteral("A.txt"), {}},
                             {QUuid::createUuid(), QStringLiteral("/d"), QStringLiteral("a.txt"), QStringLiteral("a.txt"), {}}};
    RenameEngine::findClashes(capitals, {});
    if (capitals[0].problem || capitals[1].problem)
        return QStringLiteral("A.txt and a.txt were taken for one name");
    return {};
}

QString checkRuleStorage()
{
    QList<Rule> rules;
    for (const Rule::Kind& kind : Rule::defaults())
        rules.append(Rule::make(kind));
    rules[2].enabled = false;
    const auto back = RuleJson::decodeList(RuleJson::encodeList(rules));
    if (!back || *back != rules)
        return QStringLiteral("the rules read back differ");
    QString error;
    const QByteArray twoKinds = R"([{"id":"7D2A3C1B-0000-4000-8000-000000000001","enabled":true,
        "kind":{"add":{"_0":{"text":"x","placement":"prefix","index":0}},"changeCase":{"_0":{"mode":"lower"}}}}])";
    if (RuleJson::decodeList(twoKinds, &error))
        return QStringLiteral("a rule with two kinds was read");
    return expectEqual(QStringLiteral("refusal"), error, RuleJson::wrongKeyCount());
}

QString checkSwapOnDisk(const QString& folder)
{
    const QString p = folder + QStringLiteral("/p.txt");
    const QString q = folder + QStringLiteral("/q.txt");
    if (!write(p, "P") || !write(q, "Q"))
        return QStringLiteral("couldn't write the sample files");
    const auto outcome = Renamer::apply({{p, q}, {q, p}}, false);
    if (!outcome.ok())
        return outcome.error->errorDescription();
    if (outcome.steps.size() != 3)
        return QStringLiteral("took %1 steps, not 3").arg(outcome.steps.size());
    if (read(p) != "Q" || read(q) != "P")
        return QStringLiteral("the files do not carry each other's names");
    if (!QDir(folder).entryList({QStringLiteral("Relabo-temp-*")}, QDir::AllEntries | QDir::Hidden).isEmpty())
        return QStringLiteral("a temporary name was left behind");
    return {};
}

QString checkRefusal(const QString& folder)
{
    const QString a = folder + QStringLiteral("/keep-a.txt");
    const QString b = folder + QStringLiteral("/keep-b.txt");
    const QString taken = folder + QStringLiteral("/keep-taken.txt");
    if (!write(a, "A") || !write(b, "B") || !write(taken, "T"))
        return QStringLiteral("couldn't write the sample files");
    const auto outcome = Renamer::apply({{a, folder + QStringLiteral("/keep-new.txt")}, {b, taken}}, false);
    if (outcome.ok() || outcome.error->kind != RenameError::Kind::targetExists)
        return QStringLiteral("a taken name was not refused");
    if (read(a) != "A" || read(b) != "B" || read(taken) != "T" || QFile::exists(folder + QStringLiteral("/keep-new.txt")))
        return QStringLiteral("something moved although the batch was refused");
    return {};
}

QString checkRenameAndUndo(const QString& folder)
{
    const QString photos = folder + QStringLiteral("/Photos");
    QDir().mkpath(photos);
    const QStringList names{QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg")};
    QList<QUrl> urls;
    for (const QString& name : names) {
        if (!write(photos + QLatin1Char('/') + name, name.toUtf8()))
            return QStringLiteral("couldn't write the sample photos");
        urls.append(QUrl::fromLocalFile(photos + QLatin1Char('/') + name));
    }
    AppModel model(std::make_shared<ToolKit::MemoryDefaults>(), folder + QStringLiteral("/store"));
    model.addNow(urls);
    model.addRule(TemplateRule{});
    model.rename();
    if (!model.banner() || model.banner()->text != QLatin1String("Renamed 3 files."))
        return QStringLiteral("the rename said: ") + (model.banner() ? model.banner()->text : QStringLiteral("nothing"));
    for (int i = 1; i <= 3; ++i) {
        const QString renamed = photos + QStringLiteral("/IMG_%1-%2.jpg").arg(i).arg(i, 3, 10, QLatin1Char('0'));
        if (read(renamed) != QStringLiteral("IMG_%1.jpg").arg(i).toUtf8())
            return QStringLiteral("IMG_%1.jpg did not get its new name").arg(i);
    }
    model.undoLastRename();
    for (const QString& name : names) {
        if (read(photos + QLatin1Char('/') + name) != name.toUtf8())
            return name + QStringLiteral(" did not get its name back");
    }
    if (model.lastBatch() || model.items().size() != 3)
        return QStringLiteral("the list was not rebuilt after the undo");
    return {};
}

QString checkPresets(const QString& folder)
{
    PresetStore store(folder + QStringLiteral("/presets/presets.json"));
    const QList<Preset> starters = PresetStore::starters();
    store.save(starters);
    const auto back = store.load();
    if (!back || *back != starters)
        return QStringLiteral("the presets read back differ");
    return {};
}

} // namespace

bool SelfTest::run()
{
    QTemporaryDir scratch(QDir(Platform::Paths::temporary()).filePath(QStringLiteral("Relabo-selftest-XXXXXX")));
    const QString folder = scratch.path();

    const QList<std::pair<QString, Check>> checks{
        {QStringLiteral("rename: numbering follows the list, or starts again in each folder"), checkNumbering},
        {QStringLiteral("rename: a template spells the whole name, and case changes split words"), checkTemplateAndCase},
        {QStringLiteral("rename: a broken rule blocks every row and changes nothing"), checkBrokenRule},
        {QStringLiteral("rename: a swap is no clash, one name twice is, a name on disk is, A.txt and a.txt are two"),
         checkClashes},
        {QStringLiteral("rename: rules survive their stored form, and two kinds in one are refused"), checkRuleStorage},
        {QStringLiteral("rename: a swap on disk goes through one temporary name and leaves none"),
         [&folder] { return checkSwapOnDisk(folder); }},
        {QStringLiteral("rename: a name taken outside the batch stops it and nothing moves"),
         [&folder] { return checkRefusal(folder); }},
        {QStringLiteral("rename: a rename and its undo give every file its name back"),
         [&folder] { return checkRenameAndUndo(folder); }},
        {QStringLiteral("rename: presets come back from their file as they were saved"),
         [&folder] { return checkPresets(folder); }},
    };

    int failed = 0;
    for (const auto& [name, check] : checks) {
        const QString detail = scratch.isValid() ? check() : QStringLiteral("no scratch folder");
        const QString line = detail.isEmpty() ? QStringLiteral("PASS  ") + name
                                              : QStringLiteral("FAIL  ") + name + QStringLiteral("  ") + detail;
        if (!detail.isEmpty())
            ++failed;
        std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    }
    std::fflush(stdout);
    return failed == 0;
}

} // namespace Relabo
