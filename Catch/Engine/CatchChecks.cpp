#include "Catch/Engine/CatchChecks.h"

#include "Catch/Engine/CatchFacts.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/DragSpotter.h"
#include "Catch/Engine/Promises.h"
#include "Platform/Files/Paths.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace Catch {
namespace {

using Kind = CatchFacts::Kind;
using ToolKit::FileJob;

FileJob plain(const QString& id, const QString& title) { return FileJob(id, title, QStringLiteral("photo"), false, {}, {}, false); }

FileJob way(const QString& id, const QString& title, const QString& option, bool preferred)
{
    return FileJob(id, title, QStringLiteral("photo"), false, QStringLiteral("Make it under"), option, preferred);
}

const QList<FileJob>& photoJobs()
{
    static const QList<FileJob> jobs{
        plain(QStringLiteral("shrink"), QStringLiteral("Shrink it")),
        plain(QStringLiteral("jpg"), QStringLiteral("Make it a JPG")),
        way(QStringLiteral("fit-50kb"), QStringLiteral("Under 50 KB"), QStringLiteral("50 KB"), false),
        way(QStringLiteral("fit-200kb"), QStringLiteral("Under 200 KB"), QStringLiteral("200 KB"), true),
        way(QStringLiteral("fit-1mb"), QStringLiteral("Under 1 MB"), QStringLiteral("1 MB"), false),
        plain(QStringLiteral("cutout"), QStringLiteral("Remove the background")),
    };
    return jobs;
}

FileJob readJob() { return plain(QStringLiteral("read"), QStringLiteral("Read the words")); }

// One photo from a phone: the facts most checks rank for.
CatchFacts factsA() { return CatchFacts(1, 900'000, {QStringLiteral("heic")}, {Kind::image}, false); }

QList<CatchJob> rank(const CatchOffers& offers, const CatchFacts& facts)
{
    return CatchRanker::ranked(offers, {}, facts, CatchRanker::defaultOrder());
}

QStringList idsOf(const QList<CatchJob>& jobs)
{
    QStringList ids;
    for (const CatchJob& job : jobs)
        ids.append(job.id());
    return ids;
}

QStringList jobIdsOf(const QList<CatchJob>& jobs)
{
    QStringList ids;
    for (const CatchJob& job : jobs)
        ids.append(job.job.id);
    return ids;
}

bool firstIs(const QList<CatchJob>& ranked, const QString& id) { return !ranked.isEmpty() && ranked.first().id() == id; }

QString standardised(const QUrl& folder) { return QDir::cleanPath(folder.toLocalFile()); }

} // namespace

CatchChecks::CatchChecks(QTextStream& out) : CheckSuite(QStringLiteral("catch"), out) {}

void CatchChecks::groups()
{
    ranking();
    heldOutAndFullList();
    dragSpotting();
    placementPromisesAndFacts();
}

void CatchChecks::ranking()
{
    struct Case {
        QString name;
        CatchOffers offers;
        CatchFacts facts;
        QString first;
    };
    const QString photrel = QStringLiteral("photrel");
    const QList<Case> cases{
        {QStringLiteral("an iPhone photo is made a JPG first"),
         {{photrel, photoJobs()}, {QStringLiteral("lexmond"), {readJob()}}},
         factsA(),
         QStringLiteral("photrel.jpg")},
        {QStringLiteral("a big JPG is shrunk first"),
         {{photrel, photoJobs()}},
         CatchFacts(1, 6'000'000, {QStringLiteral("jpg")}, {Kind::image}, false),
         QStringLiteral("photrel.shrink")},
        {QStringLiteral("a screenshot has its words read first"),
         {{photrel, photoJobs()}, {QStringLiteral("lexmond"), {readJob()}}},
         CatchFacts(1, 400'000, {QStringLiteral("png")}, {Kind::image}, true),
         QStringLiteral("lexmond.read")},
        {QStringLiteral("two PDFs are joined first"),
         {{QStringLiteral("leafrin"),
           {plain(QStringLiteral("shrink"), QStringLiteral("Shrink them")),
            plain(QStringLiteral("merge"), QStringLiteral("Join them"))}}},
         CatchFacts(2, 300'000, {QStringLiteral("pdf")}, {Kind::pdf}, false),
         QStringLiteral("leafrin.merge")},
        {QStringLiteral("a big video is shrunk first"),
         {{QStringLiteral("loopra"),
           {plain(QStringLiteral("mp4"), QStringLiteral("Make it an MP4")),
            plain(QStringLiteral("shrink"), QStringLiteral("Shrink it"))}}},
         CatchFacts(1, 80'000'000, {QStringLiteral("mov")}, {Kind::movie}, false),
         QStringLiteral("loopra.shrink")},
        {QStringLiteral("a small screen recording is made an MP4 first"),
         {{QStringLiteral("loopra"),
           {plain(QStringLiteral("shrink"), QStringLiteral("Shrink it")),
            plain(QStringLiteral("mp4"), QStringLiteral("Make it an MP4"))}}},
         CatchFacts(1, 9'000'000, {QStringLiteral("mov")}, {Kind::movie}, false),
         QStringLiteral("loopra.mp4")},
        {QStringLiteral("a folder is zipped first"),
         {{QStringLiteral("holdra"),
           {plain(QStringLiteral("open"), QStringLiteral("Keep it for later")),
            plain(QStringLiteral("zip"), QStringLiteral("Zip it"))}}},
         CatchFacts(1, 0, {QString()}, {Kind::folder}, false),
         QStringLiteral("holdra.zip")},
        {QStringLiteral("a zip is unzipped first"),
         {{QStringLiteral("holdra"),
           {plain(QStringLiteral("open"), QStringLiteral("Keep it for later")),
            plain(QStringLiteral("zip"), QStringLiteral("Zip it")),
            plain(QStringLiteral("unzip"), QStringLiteral("Unzip it"))}}},
         CatchFacts(1, 1'000, {QStringLiteral("zip")}, {Kind::archive}, false),
         QStringLiteral("holdra.unzip")},
    };

    QList<CatchJob> photo;
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const QList<CatchJob> ranked = rank(c.offers, c.facts);
        if (i == 0)
            photo = ranked;
        check(c.name, firstIs(ranked, c.first), CheckTally::quoted(idsOf(ranked)));
    }

    QList<CatchJob> under;
    for (const CatchJob& job : std::as_const(photo)) {
        if (job.job.family == QStringLiteral("Make it under"))
            under.append(job);
    }
    check(QStringLiteral("a family's usual way comes before its others"),
          !under.isEmpty() && under.first().job.id == u"fit-200kb", jobIdsOf(under).join(QStringLiteral(", ")));

    QStringList ways;
    for (const CatchRanker::Row& row : CatchRanker::rows(photo)) {
        if (row.kind == CatchRanker::Row::Kind::family)
            ways = jobIdsOf(row.jobs);
    }
    const QStringList toolOrder{QStringLiteral("fit-50kb"), QStringLiteral("fit-200kb"), QStringLiteral("fit-1mb")};
    check(QStringLiteral("and the list reads in the order its tool gave"), ways == toolOrder,
          ways.join(QStringLiteral(", ")));

    const QList<CatchJob> spots = CatchRanker::spots(photo);
    bool usualHeldOut = false;
    bool anyFamily = false;
    for (const CatchJob& job : spots) {
        usualHeldOut = usualHeldOut || job.job.id == u"fit-200kb";
        anyFamily = anyFamily || job.job.family.has_value();
    }
    check(QStringLiteral("the Chip holds out the usual way"), usualHeldOut || !anyFamily,
          CheckTally::quoted(idsOf(spots)));

    const int unknown = CatchRanker::score(QStringLiteral("newtool.thing"), factsA());
    check(QStringLiteral("an unknown job still gets a place"), unknown == 20, QString::number(unknown));

    const QStringList once = idsOf(rank({{photrel, photoJobs()}}, factsA()));
    const QStringList twice = idsOf(rank({{photrel, photoJobs()}}, factsA()));
    check(QStringLiteral("the same files rank the same way twice"), once == twice,
          CheckTally::quoted(once) + QStringLiteral(" then ") + CheckTally::quoted(twice));
}

void CatchChecks::heldOutAndFullList()
{
    const QList<CatchJob> ranked =
        rank({{QStringLiteral("photrel"), photoJobs()}, {QStringLiteral("lexmond"), {readJob()}}}, factsA());

    const QList<CatchJob> spots = CatchRanker::spots(ranked);
    check(QStringLiteral("the Chip holds out at most %1").arg(CatchRanker::spotCount), spots.size() < 5,
          QString::number(spots.size()));

    QSet<QString> families;
    bool distinct = true;
    for (const CatchJob& job : spots) {
        if (!job.job.family)
            continue;
        const QString key = job.tool + u'.' + *job.job.family;
        distinct = distinct && !families.contains(key);
        families.insert(key);
    }
    check(QStringLiteral("a family is held out once at most"), distinct, CheckTally::quoted(idsOf(spots)));

    const QList<CatchRanker::Row> rows = CatchRanker::rows(ranked);
    QStringList rowIds;
    const CatchRanker::Row* firstFamily = nullptr;
    int familyRows = 0;
    qsizetype covered = 0;
    for (const CatchRanker::Row& row : rows) {
        rowIds.append(row.id());
        if (row.kind == CatchRanker::Row::Kind::family) {
            ++familyRows;
            if (!firstFamily)
                firstFamily = &row;
            covered += row.jobs.size();
        } else {
            covered += 1;
        }
    }
    check(QStringLiteral("a family is one line of the full list"), familyRows == 1, CheckTally::quoted(rowIds));
    if (firstFamily)
        check(QStringLiteral("that line has a button for each way"), firstFamily->jobs.size() == 3,
              QString::number(firstFamily->jobs.size()));
    check(QStringLiteral("the full list leaves nothing out"), covered == ranked.size(),
          QStringLiteral("%1 of %2").arg(covered).arg(ranked.size()));
}

void CatchChecks::dragSpotting()
{
    using Change = DragSpotter::Change;
    {
        DragSpotter click;
        click.down(7);
        check(QStringLiteral("a click with no drag brings nothing"), click.up() == Change::none);
    }
    {
        DragSpotter files;
        files.down(7);
        check(QStringLiteral("a file drag is spotted"), files.dragged(8, true) == Change::started);
        check(QStringLiteral("once"), files.dragged(8, true) == Change::none);
        check(QStringLiteral("and its end"), files.up() == Change::ended);
    }
    {
        DragSpotter text;
        text.down(7);
        check(QStringLiteral("a drag of text brings nothing"), text.dragged(8, false) == Change::none);
        check(QStringLiteral("and has no end to report"), text.up() == Change::none);
    }
}

void CatchChecks::placementPromisesAndFacts()
{
    const QUrl promised = QUrl::fromLocalFile(QDir(ToolKit::FileJobPlace::holding().toLocalFile()).filePath(QStringLiteral("x/photo.jpg")));
    const QUrl beside = ToolKit::FileJobPlace::folder(promised);
    const QUrl downloads = ToolKit::FileJobPlace::folderUrl(Platform::Paths::downloads());
    check(QStringLiteral("what's made from a promised file goes to Downloads"),
          standardised(beside) == standardised(downloads), beside.toLocalFile());

    const QString scratch = QDir(Platform::Paths::temporary())
                                .filePath(QStringLiteral("catch-check-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(scratch);
    {
        QFile taken(QDir(scratch).filePath(QStringLiteral("a smaller.jpg")));
        taken.open(QIODevice::WriteOnly);  // a failure shows in the next check
    }
    const QUrl folder = ToolKit::FileJobPlace::folderUrl(scratch);
    const QString numbered = ToolKit::FileJobPlace::unused(QStringLiteral("a smaller.jpg"), folder).toLocalFile();
    check(QStringLiteral("a name that's taken gets a number"), numbered.endsWith(u"a smaller 2.jpg"), numbered);
    const QString free = ToolKit::FileJobPlace::unused(QStringLiteral("b.jpg"), folder).toLocalFile();
    check(QStringLiteral("a free name is kept"), free.endsWith(u"b.jpg"), free);

    {
        // A pasteboard of the check's own, dropped when the check ends.
        Platform::MemoryPasteboard board;
        board.clearContents();
        Platform::PasteboardItem item;
        item.setString(Platform::PasteboardType::promisedContentType(), QStringLiteral("public.jpeg"));
        board.writeItems({item});
        const QList<QUrl> standIns = Promises::standIns(board);
        QStringList names;
        for (const QUrl& url : standIns)
            names.append(QFileInfo(url.toLocalFile()).fileName());
        check(QStringLiteral("a promised JPEG stands in as a .jpeg"),
              standIns.size() == 1 && QFileInfo(standIns.first().toLocalFile()).suffix() == u"jpeg",
              CheckTally::quoted(names));
    }

    check(QStringLiteral("a photo's kind is told from its name"),
          CatchFacts::kind(QUrl::fromLocalFile(QStringLiteral("/tmp/a.HEIC"))) == Kind::image);
    check(QStringLiteral("a screenshot is told from its name"),
          CatchFacts::isScreenshot(QUrl::fromLocalFile(QStringLiteral("/tmp/Screenshot 2026-11-12 at 10.00.00.png"))));
    check(QStringLiteral("an ordinary photo isn't a screenshot"),
          !CatchFacts::isScreenshot(QUrl::fromLocalFile(QStringLiteral("/tmp/IMG_2041.jpg"))));

    QDir(scratch).removeRecursively();
}

} // namespace Catch
