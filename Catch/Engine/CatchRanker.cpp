#include "Catch/Engine/CatchRanker.h"

#include <QHash>

#include <algorithm>

namespace Catch {
namespace {

using Kind = CatchFacts::Kind;

const QHash<QString, int>& scoreTable()
{
    static const QHash<QString, int> table{
        {QStringLiteral("photrel.shrink"), 50},   {QStringLiteral("photrel.jpg"), 32},
        {QStringLiteral("photrel.png"), 18},      {QStringLiteral("photrel.fit-*"), 30},
        {QStringLiteral("photrel.resize-*"), 22}, {QStringLiteral("photrel.cutout"), 34},
        {QStringLiteral("photrel.strip"), 24},    {QStringLiteral("leafrin.images"), 30},
        {QStringLiteral("lexmond.read"), 36},     {QStringLiteral("inkwen.open"), 28},
        {QStringLiteral("kadrel.open"), 26},      {QStringLiteral("leafrin.merge"), 40},
        {QStringLiteral("leafrin.shrink"), 50},   {QStringLiteral("leafrin.fit-*"), 30},
        {QStringLiteral("leafrin.pictures"), 34}, {QStringLiteral("leafrin.words"), 33},
        {QStringLiteral("leafrin.open"), 30},     {QStringLiteral("loopra.shrink"), 50},
        {QStringLiteral("loopra.fit-*"), 40},     {QStringLiteral("loopra.mp4"), 30},
        {QStringLiteral("loopra.open"), 35},      {QStringLiteral("loopra.sound"), 28},
        {QStringLiteral("loopra.frame"), 24},     {QStringLiteral("loopra.m4a"), 50},
        {QStringLiteral("holdra.unzip"), 40},     {QStringLiteral("holdra.zip"), 22},
        {QStringLiteral("holdra.open"), 16},      {QStringLiteral("relabo.open"), 18},
        {QStringLiteral("holdra.path"), 12},      {QStringLiteral("holdra.move-*"), 14},
        {QStringLiteral("holdra.copy-*"), 11},    {QStringLiteral("holdra.trash"), 8},
        {QStringLiteral("spandle.open"), 30},     {QStringLiteral("tossel.*"), 5},
    };
    return table;
}

// Picture formats that most places cannot open, so a JPG comes first.
const QSet<QString>& jpgFirstExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("webp"),
                                          QStringLiteral("tiff"), QStringLiteral("tif"),  QStringLiteral("avif"),
                                          QStringLiteral("bmp")};
    return extensions;
}

constexpr qint64 kTwoMegabytes = 2'000'000;
constexpr qint64 kMailLimit = 25'000'000;

struct Bonus {
    const char* id;
    bool (*holds)(const CatchFacts&);
    int points;
};

// Tested in this order; the first rule naming the id decides.
const Bonus kBonuses[] = {
    {"photrel.jpg",
     [](const CatchFacts& f) {
         return std::any_of(f.extensions.begin(), f.extensions.end(),
                            [](const QString& e) { return jpgFirstExtensions().contains(e); });
     },
     70},
    {"photrel.shrink", [](const CatchFacts& f) { return f.biggest > kTwoMegabytes; }, 45},
    {"leafrin.images", [](const CatchFacts& f) { return f.count >= 2 && f.kinds == QSet<Kind>{Kind::image}; }, 70},
    {"lexmond.read", [](const CatchFacts& f) { return f.screenshot; }, 55},
    {"kadrel.open", [](const CatchFacts& f) { return f.screenshot; }, 20},
    {"leafrin.merge", [](const CatchFacts& f) { return f.count >= 2; }, 75},
    {"leafrin.shrink", [](const CatchFacts& f) { return f.biggest > kTwoMegabytes; }, 40},
    {"loopra.shrink", [](const CatchFacts& f) { return f.biggest > kMailLimit; }, 45},
    {"loopra.fit-email", [](const CatchFacts& f) { return f.biggest > kMailLimit; }, 30},
    {"loopra.mp4",
     [](const CatchFacts& f) { return f.extensions.contains(QStringLiteral("mov")) && f.biggest <= kMailLimit; }, 45},
    {"loopra.m4a", [](const CatchFacts&) { return true; }, 10},
    {"holdra.zip",
     [](const CatchFacts& f) { return f.kinds.contains(Kind::folder) || (f.count >= 3 && f.kinds.size() >= 2); }, 65},
    {"holdra.unzip", [](const CatchFacts&) { return true; }, 60},
    {"relabo.open", [](const CatchFacts& f) { return f.count >= 3; }, 20},
};

const QHash<QString, const Bonus*>& bonusById()
{
    static const QHash<QString, const Bonus*> byId = [] {
        QHash<QString, const Bonus*> map;
        for (const Bonus& bonus : kBonuses) {
            const QString id = QString::fromLatin1(bonus.id);
            if (!map.contains(id))
                map.insert(id, &bonus);
        }
        return map;
    }();
    return byId;
}

struct Entry {
    CatchJob job;
    int score;
    qsizetype position;
    qint64 place;
};


} // namespace

const QStringList& CatchRanker::defaultOrder()
{
    static const QStringList order{QStringLiteral("photrel"), QStringLiteral("leafrin"), QStringLiteral("lexmond"),
                                   QStringLiteral("loopra"),  QStringLiteral("kadrel"),  QStringLiteral("inkwen"),
                                   QStringLiteral("relabo"),  QStringLiteral("holdra"),  QStringLiteral("spandle"),
                                   QStringLiteral("tossel")};
    return order;
}

QString CatchRanker::Row::id() const
{
    if (kind == Kind::single)
        return jobs.isEmpty() ? QString() : jobs.first().id();
    return (jobs.isEmpty() ? QString() : jobs.first().tool) + u'.' + family;
}

int CatchRanker::baseScore(const QString& id)
{
    const auto& table = scoreTable();
    if (auto found = table.constFind(id); found != table.constEnd())
        return *found;
    if (const qsizetype dash = id.indexOf(u'-'); dash >= 0) {
        if (auto found = table.constFind(id.left(dash) + QStringLiteral("-*")); found != table.constEnd())
            return *found;
    }
    if (const qsizetype dot = id.indexOf(u'.'); dot >= 0) {
        if (auto found = table.constFind(id.left(dot) + QStringLiteral(".*")); found != table.constEnd())
            return *found;
    }
    return 20;
}

int CatchRanker::score(const QString& id, const CatchFacts& facts)
{
    const int base = baseScore(id);
    const Bonus* bonus = bonusById().value(id);
    return bonus && bonus->holds(facts) ? base + bonus->points : base;
}

QList<CatchJob> CatchRanker::ranked(const CatchOffers& jobs, const QList<QUrl>& files,
                                    const std::optional<CatchFacts>& facts, const QStringList& order)
{
    const CatchFacts known = facts ? *facts : CatchFacts(files);

    QList<Entry> entries;
    for (auto tool = jobs.constBegin(); tool != jobs.constEnd(); ++tool) {
        const qsizetype index = order.indexOf(tool.key());
        const qsizetype position = index < 0 ? order.size() : index;
        // Family positions count within one tool only: two tools never share a family.
        QHash<QString, int> seen;
        const QList<ToolKit::FileJob>& list = tool.value();
        for (qsizetype place = 0; place < list.size(); ++place) {
            const ToolKit::FileJob& job = list[place];
            int points = score(tool.key() + u'.' + job.id, known);
            if (job.family) {
                int& ways = seen[*job.family];
                if (!job.preferred)
                    points -= ways + 1;
                ++ways;
            }
            entries.append({CatchJob(tool.key(), job, place), points, position, place});
        }
    }

    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (a.position != b.position)
            return a.position < b.position;
        return a.place < b.place;
    });

    QList<CatchJob> result;
    result.reserve(entries.size());
    for (Entry& entry : entries)
        result.append(std::move(entry.job));
    return result;
}

QList<CatchRanker::Row> CatchRanker::rows(const QList<CatchJob>& ranked)
{
    QList<Row> result;
    QHash<QString, qsizetype> rowOfFamily;
    for (const CatchJob& job : ranked) {
        if (!job.job.family) {
            result.append(Row::single(job));
            continue;
        }
        const QString key = job.familyKey();
        if (auto row = rowOfFamily.constFind(key); row != rowOfFamily.constEnd()) {
            result[*row].jobs.append(job);
        } else {
            rowOfFamily.insert(key, result.size());
            result.append(Row::familyOf(*job.job.family, {job}));
        }
    }
    for (Row& row : result) {
        if (row.kind == Row::Kind::family)
            std::stable_sort(row.jobs.begin(), row.jobs.end(),
                             [](const CatchJob& a, const CatchJob& b) { return a.place < b.place; });
    }
    return result;
}

QList<CatchJob> CatchRanker::spots(const QList<CatchJob>& ranked)
{
    QList<CatchJob> taken;
    QSet<QString> families;
    for (const CatchJob& job : ranked) {
        if (taken.size() >= spotCount)
            break;
        if (job.job.family) {
            const QString key = job.familyKey();
            if (families.contains(key))
                continue;
            families.insert(key);
        }
        taken.append(job);
    }
    return taken;
}

} // namespace Catch
