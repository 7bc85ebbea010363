#include "CatchApp/SelfTest/AppChecks.h"

#include "CatchApp/Registry/Rack.h"
#include "Catch/Engine/CatchFacts.h"
#include "Catch/Engine/CatchRanker.h"
#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Engine/NotchChoice.h"

#include <QDir>
#include <QSet>
#include <QUuid>

#include <algorithm>

namespace CatchApp {
namespace {

using Catch::CatchJob;

// ["a", "b"]: the ids of the first jobs, as a list detail.
QString firstIds(const QList<CatchJob>& jobs, int count)
{
    QStringList quoted;
    for (const CatchJob& job : jobs.mid(0, count))
        quoted << u'"' + job.id() + u'"';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QString firstId(const QList<CatchJob>& jobs) { return jobs.isEmpty() ? QString() : jobs.first().id(); }

// The sample files are names in a scratch folder; none of them exists.
class Samples {
public:
    Samples()
        : m_folder(QDir::temp().filePath(QStringLiteral("catch-app-check-") +
                                         QUuid::createUuid().toString(QUuid::WithoutBraces)))
    {
        QDir().mkpath(m_folder);
    }
    ~Samples() { QDir(m_folder).removeRecursively(); }

    QList<QUrl> files(std::initializer_list<const char*> names) const
    {
        QList<QUrl> urls;
        for (const char* name : names)
            urls << QUrl::fromLocalFile(QDir(m_folder).filePath(QString::fromUtf8(name)));
        return urls;
    }
    QList<QUrl> folder() const { return {QUrl::fromLocalFile(m_folder + u'/')}; }

    static QList<CatchJob> ranked(const QList<QUrl>& files, const std::optional<Catch::CatchFacts>& facts = {})
    {
        return Catch::CatchRanker::ranked(Rack::allJobs(files), files, facts, Catch::CatchRanker::defaultOrder());
    }

private:
    QString m_folder;
};

} // namespace

void AppChecks::jobChecks(ToolKit::SelfTestLog& log)
{
    const Samples samples;
    const auto photo = Samples::ranked(samples.files({"IMG_2041.heic"}));
    const auto screenshot = Samples::ranked(samples.files({"Screenshot 2026-11-12 at 10.00.00.png"}));
    const auto pictures = Samples::ranked(samples.files({"a.png", "b.png"}));
    const auto pdfs = Samples::ranked(samples.files({"a.pdf", "b.pdf"}));
    const auto recording = Samples::ranked(samples.files({"Screen Recording.mov"}));
    const auto zip = Samples::ranked(samples.files({"Archive.zip"}));
    const auto folder = Samples::ranked(samples.folder());
    const auto anything = Samples::ranked(samples.files({"notes.xyz"}));
    const auto sound = Samples::ranked(samples.files({"Voice memo.wav"}));
    const Catch::CatchFacts fullSize(1, 3'400'000, {QStringLiteral("heic")}, {Catch::CatchFacts::Kind::image}, false);
    const auto fullPhoto = Samples::ranked(samples.files({"IMG_2042.heic"}), fullSize);

    const auto firstWithFace = [&](const QList<CatchJob>& jobs, const QString& id, const QString& faceName) {
        return firstId(jobs) == id && Rack::face(jobs.first().tool).name == faceName;
    };
    log.check(QStringLiteral("an iPhone photo: Chrome makes it a JPG first"),
              firstWithFace(photo, QStringLiteral("photrel.jpg"), QStringLiteral("Chrome")), firstIds(photo, 4));
    log.check(QStringLiteral("a screenshot: Trace reads its words first"),
              firstWithFace(screenshot, QStringLiteral("lexmond.read"), QStringLiteral("Trace")), firstIds(screenshot, 4));
    log.check(QStringLiteral("two pictures: one PDF first"), firstId(pictures) == u"leafrin.images", firstIds(pictures, 4));
    log.check(QStringLiteral("two PDFs: Noir joins them first"),
              firstWithFace(pdfs, QStringLiteral("leafrin.merge"), QStringLiteral("Noir")), firstIds(pdfs, 4));
    log.check(QStringLiteral("a screen recording: an MP4 first"), firstId(recording) == u"loopra.mp4",
              firstIds(recording, 4));
    log.check(QStringLiteral("a zip: unzipped first"), firstId(zip) == u"holdra.unzip");
    log.check(QStringLiteral("a folder: zipped first"), firstId(folder) == u"holdra.zip");
    const auto offers = [&](const QString& id) {
        return std::any_of(anything.cbegin(), anything.cend(), [&](const CatchJob& job) { return job.id() == id; });
    };
    log.check(QStringLiteral("anything at all can be kept on the shelf, moved or binned"),
              offers(QStringLiteral("holdra.open")) && offers(QStringLiteral("holdra.trash")));

    const QList<QList<CatchJob>> firstFive{photo, screenshot, pictures, pdfs, recording};
    bool fewHeldOut = true;
    for (const auto& jobs : firstFive)
        fewHeldOut = fewHeldOut && Catch::CatchRanker::spots(jobs).size() <= 4;
    log.check(QStringLiteral("never more than 4 held out"), fewHeldOut);

    QSet<QString> unhinted;
    for (const auto& jobs : firstFive + QList<QList<CatchJob>>{zip, folder, anything, sound}) {
        for (const CatchJob& job : jobs) {
            if (Catch::NotchCatalog::hint(job).isEmpty())
                unhinted.insert(job.id());
        }
    }
    QStringList missing = unhinted.values();
    std::sort(missing.begin(), missing.end());
    QStringList quoted;
    for (const QString& id : missing)
        quoted << u'"' + id + u'"';
    log.check(QStringLiteral("notch: every job the tools offer says what it does"), missing.isEmpty(),
              u'[' + quoted.join(QStringLiteral(", ")) + u']');

    const QList<Catch::NotchChoice> tiles = Catch::NotchChoice::pick(photo, 8);
    QSet<QString> families;
    bool distinct = true;
    QStringList tileIds;
    for (const Catch::NotchChoice& tile : tiles) {
        tileIds << u'"' + tile.id() + u'"';
        if (const auto& family = tile.job.job.family) {
            distinct = distinct && !families.contains(*family);
            families.insert(*family);
        }
    }
    log.check(QStringLiteral("notch: a photo gets eight tiles, one per family"), tiles.size() == 8 && distinct,
              u'[' + tileIds.join(QStringLiteral(", ")) + u']');
    log.check(QStringLiteral("notch: a photo's first tile makes it a JPG"),
              !tiles.isEmpty() && tiles.first().id() == u"photrel.jpg");
    log.check(QStringLiteral("notch: a full-size iPhone photo still becomes a JPG first"),
              firstId(fullPhoto) == u"photrel.jpg", firstIds(fullPhoto, 3));
    const auto sizes = std::find_if(tiles.cbegin(), tiles.cend(), [](const Catch::NotchChoice& tile) {
        return tile.job.job.family == std::optional<QString>(QStringLiteral("Make it under"));
    });
    log.check(QStringLiteral("notch: sizes a form wants are one tile with three ways"),
              sizes != tiles.cend() && sizes->ways.size() == 3);

    QSet<QString> carried;
    for (const ToolKit::ToolType& type : Rack::tools())
        carried.insert(type.info().id);
    bool allCarried = true;
    for (const auto& jobs : firstFive) {
        for (const CatchJob& job : jobs)
            allCarried = allCarried && carried.contains(job.tool);
    }
    log.check(QStringLiteral("every job's tool is one this app carries"), allCarried);
}

} // namespace CatchApp
