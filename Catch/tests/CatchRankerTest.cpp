#include "Catch/Engine/CatchRanker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Catch;
using Kind = CatchFacts::Kind;
using ToolKit::FileJob;

namespace {

FileJob job(const QString& id, bool opens = false) { return FileJob(id, id, "a", opens, {}, {}, false); }

FileJob way(const QString& id, const QString& family, bool preferred = false)
{
    return FileJob(id, id, "a", false, family, id, preferred);
}

QStringList ids(const QList<CatchJob>& jobs)
{
    QStringList result;
    for (const CatchJob& j : jobs)
        result.append(j.id());
    return result;
}

QList<CatchJob> rank(const CatchOffers& offers, const CatchFacts& facts)
{
    return CatchRanker::ranked(offers, {}, facts, CatchRanker::defaultOrder());
}

CatchFacts photo(const QString& extension, qint64 bytes, qint64 count = 1)
{
    return CatchFacts(count, bytes, {extension}, {Kind::image}, false);
}

CatchFacts movie(qint64 bytes) { return CatchFacts(1, bytes, {"mov"}, {Kind::movie}, false); }

struct ScoreCase {
    const char* what;
    QString id;
    CatchFacts facts;
    int score;
};

const CatchFacts kHeic = photo("heic", 900'000);
const CatchFacts kShot = CatchFacts(1, 400'000, {"png"}, {Kind::image}, true);
const CatchFacts kFolder = CatchFacts(1, 0, {""}, {Kind::folder}, false);

const ScoreCase kScoreCases[] = {
    {"heic photo is made a jpg", "photrel.jpg", kHeic, 102},
    {"heic photo keeps shrink at its base", "photrel.shrink", kHeic, 50},
    {"each picture extension calls for a jpg: heif", "photrel.jpg", photo("heif", 1), 102},
    {"webp", "photrel.jpg", photo("webp", 1), 102},
    {"tiff", "photrel.jpg", photo("tiff", 1), 102},
    {"tif", "photrel.jpg", photo("tif", 1), 102},
    {"avif", "photrel.jpg", photo("avif", 1), 102},
    {"bmp", "photrel.jpg", photo("bmp", 1), 102},
    {"a png does not", "photrel.jpg", photo("png", 1), 32},
    {"jpg of 2,000,001 bytes is shrunk", "photrel.shrink", photo("jpg", 2'000'001), 95},
    {"jpg of exactly 2,000,000 bytes is not", "photrel.shrink", photo("jpg", 2'000'000), 50},
    {"a pdf over 2,000,000 bytes is shrunk", "leafrin.shrink", CatchFacts(1, 2'000'001, {"pdf"}, {Kind::pdf}, false), 90},
    {"a pdf of 2,000,000 bytes is not", "leafrin.shrink", CatchFacts(1, 2'000'000, {"pdf"}, {Kind::pdf}, false), 50},
    {"screenshot words", "lexmond.read", kShot, 91},
    {"screenshot framing", "kadrel.open", kShot, 46},
    {"no screenshot, no words bonus", "lexmond.read", photo("png", 1), 36},
    {"two pdfs are joined", "leafrin.merge", CatchFacts(2, 300'000, {"pdf"}, {Kind::pdf}, false), 115},
    {"one pdf is not", "leafrin.merge", CatchFacts(1, 300'000, {"pdf"}, {Kind::pdf}, false), 40},
    {"two pictures make pages", "leafrin.images", photo("jpg", 1, 2), 100},
    {"a picture and a pdf do not", "leafrin.images",
     CatchFacts(2, 1, {"jpg", "pdf"}, {Kind::image, Kind::pdf}, false), 30},
    {"one picture does not", "leafrin.images", photo("jpg", 1), 30},
    {"mov of exactly 25,000,000 bytes is made mp4", "loopra.mp4", movie(25'000'000), 75},
    {"and not shrunk", "loopra.shrink", movie(25'000'000), 50},
    {"nor fitted to email", "loopra.fit-email", movie(25'000'000), 40},
    {"mov of 25,000,001 bytes keeps mp4 at base", "loopra.mp4", movie(25'000'001), 30},
    {"and is shrunk", "loopra.shrink", movie(25'000'001), 95},
    {"and fitted to email", "loopra.fit-email", movie(25'000'001), 70},
    {"an mp4 file is not made mp4 first", "loopra.mp4", CatchFacts(1, 1, {"mp4"}, {Kind::movie}, false), 30},
    {"other fits of the video family keep their base", "loopra.fit-whatsapp", movie(25'000'001), 40},
    {"m4a always", "loopra.m4a", kHeic, 60},
    {"unzip always", "holdra.unzip", kHeic, 100},
    {"a folder is zipped", "holdra.zip", kFolder, 87},
    {"three pictures are not", "holdra.zip", photo("jpg", 1, 3), 22},
    {"two pictures and a pdf are", "holdra.zip", CatchFacts(3, 1, {"jpg", "pdf"}, {Kind::image, Kind::pdf}, false), 87},
    {"two mixed files are not", "holdra.zip", CatchFacts(2, 1, {"jpg", "pdf"}, {Kind::image, Kind::pdf}, false), 22},
    {"three files are renamed", "relabo.open", photo("jpg", 1, 3), 38},
    {"two are not", "relabo.open", photo("jpg", 1, 2), 18},
    {"an unknown job", "newtool.thing", kHeic, 20},
    {"an id with no point", "nothing", kHeic, 20},
    {"a fit family", "photrel.fit-200kb", kHeic, 30},
    {"a resize family", "photrel.resize-1280", kHeic, 22},
    {"a move family", "holdra.move-desktop", kHeic, 14},
    {"a copy family", "holdra.copy-documents", kHeic, 11},
    {"a whole tool", "tossel.anything", kHeic, 5},
    {"a whole tool through a dash", "tossel.some-thing", kHeic, 5},
    {"an exact entry beats the tool's", "spandle.open", kHeic, 30},
    {"a bonus names only its exact id", "photrel.jpg-large", kHeic, 20},
};

} // namespace

TEST(CatchRankerTest, ScoresFollowTheTableAndItsBonuses)
{
    for (const ScoreCase& c : kScoreCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CatchRanker::score(c.id, c.facts), c.score) << c.id.toStdString();
    }
}

TEST(CatchRankerTest, AHeicPhotoIsMadeAJpgBeforeItIsShrunkAlsoWhenBig)
{
    const CatchOffers offers{{"photrel", {job("shrink"), job("jpg"), job("png")}}};
    for (qint64 bytes : {900'000LL, 2'000'001LL, 9'000'000LL}) {
        SCOPED_TRACE(bytes);
        const QStringList ranked = ids(rank(offers, photo("heic", bytes)));
        EXPECT_EQ(ranked.first(), "photrel.jpg");
        EXPECT_EQ(ranked.at(1), "photrel.shrink");
    }
}

TEST(CatchRankerTest, ABigJpgIsShrunkBeforeEveryOtherImageJob)
{
    const CatchOffers offers{{"photrel",
                              {job("jpg"), job("png"), way("fit-200kb", "Under", true), job("cutout"), job("strip"),
                               way("resize-1280", "Resize"), job("shrink")}}};
    EXPECT_EQ(ids(rank(offers, photo("jpg", 2'000'001))).first(), "photrel.shrink");
    EXPECT_EQ(ids(rank(offers, photo("jpg", 2'000'000))).first(), "photrel.shrink");  // 50 still leads at the line
    EXPECT_EQ(ids(rank(offers, photo("heic", 2'000'000))).first(), "photrel.jpg");
}

TEST(CatchRankerTest, AFamilysUsualWayComesFirstAndTheOthersKeepTheirToolsOrder)
{
    // Equal base scores s: A loses 1, B (usual) none, C loses 3, D loses 4.
    const CatchOffers offers{{"newtool", {way("a", "F"), way("b", "F", true), way("c", "F"), way("d", "F")}}};
    EXPECT_EQ(ids(rank(offers, kHeic)), (QStringList{"newtool.b", "newtool.a", "newtool.c", "newtool.d"}));
}

TEST(CatchRankerTest, FamilyPenaltiesCountWithinOneToolOnly)
{
    // Unknown ids score 20; relabo's renamer scores 18 for one file. Counted
    // per tool, bbb's other way loses 1 (19) and stays ahead of the renamer;
    // counted across tools it would lose 3 (17) and fall behind it.
    const CatchOffers offers{{"aaa", {way("x", "F"), way("y", "F", true)}},
                             {"bbb", {way("x", "F"), way("y", "F", true)}},
                             {"relabo", {job("open")}}};
    EXPECT_EQ(ids(rank(offers, kHeic)), (QStringList{"aaa.y", "bbb.y", "aaa.x", "bbb.x", "relabo.open"}));
}

TEST(CatchRankerTest, TiesGoByToolOrderThenPlace)
{
    // Every id is unknown, so all score 20.
    const CatchOffers offers{{"holdra", {job("one"), job("two")}}, {"photrel", {job("one"), job("two")}},
                             {"loopra", {job("one")}}};
    EXPECT_EQ(ids(rank(offers, kHeic)),
              (QStringList{"photrel.one", "photrel.two", "loopra.one", "holdra.one", "holdra.two"}));
}

TEST(CatchRankerTest, ToolsMissingFromTheOrderComeAfterItsToolsAndStayStable)
{
    const CatchOffers offers{{"zeta", {job("one")}}, {"alpha", {job("one")}}, {"tossel", {job("x")}},
                             {"relabo", {job("unknown")}}};
    const QStringList once = ids(rank(offers, kHeic));
    EXPECT_EQ(once, (QStringList{"relabo.unknown", "alpha.one", "zeta.one", "tossel.x"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ids(rank(offers, kHeic)), once);
}

TEST(CatchRankerTest, AnUnknownJobIsStillRanked)
{
    const QList<CatchJob> ranked = rank({{"newtool", {job("thing")}}, {"holdra", {job("trash")}}}, kHeic);
    EXPECT_EQ(ids(ranked), (QStringList{"newtool.thing", "holdra.trash"}));
    EXPECT_EQ(ranked.first().place, 0);
}

TEST(CatchRankerTest, EveryJobKeepsItsToolAndPlace)
{
    const CatchOffers offers{{"photrel", {job("png"), job("jpg")}}, {"holdra", {job("open")}}};
    for (const CatchJob& j : rank(offers, kHeic)) {
        const QList<FileJob>& list = offers.value(j.tool);
        ASSERT_LT(j.place, list.size());
        EXPECT_EQ(list.at(j.place), j.job);
    }
}

TEST(CatchRankerTest, GivenFactsAreUsedInsteadOfTheFiles)
{
    QTemporaryDir dir;
    QFile heic(QDir(dir.path()).filePath("big.heic"));
    ASSERT_TRUE(heic.open(QIODevice::WriteOnly));
    ASSERT_TRUE(heic.resize(3'000'000));
    heic.close();
    const QList<QUrl> files{QUrl::fromLocalFile(heic.fileName())};
    const CatchOffers offers{{"photrel", {job("shrink"), job("jpg")}}, {"leafrin", {job("merge")}}};

    // Worked out from the file: one big HEIC.
    EXPECT_EQ(ids(CatchRanker::ranked(offers, files, std::nullopt, CatchRanker::defaultOrder())),
              (QStringList{"photrel.jpg", "photrel.shrink", "leafrin.merge"}));
    // Given: two small PDFs, whatever the files are.
    const CatchFacts pdfs(2, 1, {"pdf"}, {Kind::pdf}, false);
    EXPECT_EQ(ids(CatchRanker::ranked(offers, files, pdfs, CatchRanker::defaultOrder())),
              (QStringList{"leafrin.merge", "photrel.shrink", "photrel.jpg"}));
}

TEST(CatchRankerTest, NothingOfferedRanksNothing)
{
    EXPECT_TRUE(rank({}, kHeic).isEmpty());
    EXPECT_TRUE(rank({{"photrel", {}}}, kHeic).isEmpty());
}

TEST(CatchRankerTest, TheDefaultOrderNamesTenTools)
{
    EXPECT_EQ(CatchRanker::defaultOrder(),
              (QStringList{"photrel", "leafrin", "lexmond", "loopra", "kadrel", "inkwen", "relabo", "holdra", "spandle",
                           "tossel"}));
}

TEST(CatchRankerRowsTest, AFamilyIsOneRowWithItsWaysInPlaceOrder)
{
    const CatchOffers offers{{"photrel",
                              {job("shrink"), job("jpg"), way("fit-50kb", "Under"), way("fit-200kb", "Under", true),
                               way("fit-1mb", "Under"), job("cutout")}},
                             {"lexmond", {job("read")}}};
    const QList<CatchJob> ranked = rank(offers, kHeic);
    const QList<CatchRanker::Row> rows = CatchRanker::rows(ranked);

    qsizetype covered = 0;
    int families = 0;
    for (const auto& row : rows) {
        covered += row.jobs.size();
        if (row.kind == CatchRanker::Row::Kind::family) {
            ++families;
            EXPECT_EQ(row.id(), "photrel.Under");
            EXPECT_EQ(ids(row.jobs), (QStringList{"photrel.fit-50kb", "photrel.fit-200kb", "photrel.fit-1mb"}));
        } else {
            EXPECT_EQ(row.jobs.size(), 1);
            EXPECT_EQ(row.id(), row.jobs.first().id());
        }
    }
    EXPECT_EQ(families, 1);
    EXPECT_EQ(covered, ranked.size());
    EXPECT_EQ(rows.first().id(), "photrel.jpg");
}

TEST(CatchRankerRowsTest, RowsFollowEachRowsFirstJob)
{
    const CatchJob a("t", way("a", "F"), 0);
    const CatchJob b("t", job("b"), 1);
    const CatchJob c("t", way("c", "F"), 2);
    const CatchJob lone("u", way("z", "G"), 0);
    const QList<CatchRanker::Row> rows = CatchRanker::rows({c, b, a, lone});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), CatchRanker::Row::familyOf("F", {a, c}));
    EXPECT_EQ(rows.at(1), CatchRanker::Row::single(b));
    EXPECT_EQ(rows.at(2), CatchRanker::Row::familyOf("G", {lone}));  // one way is still a family
    EXPECT_EQ(rows.at(2).id(), "u.G");
}

TEST(CatchRankerRowsTest, HeldOutJobsAreAtMostFourAndOnePerFamily)
{
    const CatchJob a("t", way("a", "F", true), 0);
    const CatchJob b("t", way("b", "F"), 1);
    const CatchJob other("u", way("a", "F"), 0);  // the same family name in another tool is another family
    QList<CatchJob> ranked{a, b, other};
    for (int i = 0; i < 5; ++i)
        ranked.append(CatchJob("t", job(QString("j%1").arg(i)), 2 + i));
    const QList<CatchJob> spots = CatchRanker::spots(ranked);
    EXPECT_EQ(ids(spots), (QStringList{"t.a", "u.a", "t.j0", "t.j1"}));
    EXPECT_EQ(CatchRanker::spotCount, 4);
}

TEST(CatchRankerRowsTest, EmptyListsGiveNothing)
{
    EXPECT_TRUE(CatchRanker::rows({}).isEmpty());
    EXPECT_TRUE(CatchRanker::spots({}).isEmpty());
}
