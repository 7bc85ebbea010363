#include "Catch/Engine/NotchCatalog.h"
#include "Catch/Engine/NotchChoice.h"

#include <gtest/gtest.h>

using namespace Catch;
using ToolKit::FileJob;
using PreviewKind = NotchCatalog::Preview::Kind;

namespace {

CatchJob photrel(const QString& id, qint64 place, std::optional<QString> family = {}, bool preferred = false)
{
    return CatchJob("photrel", FileJob(id, id, "photo", false, family, family ? std::optional<QString>(id) : std::nullopt, preferred),
                    place);
}

CatchJob named(const QString& catchId, bool opens = false)
{
    const QString tool = catchId.section(u'.', 0, 0);
    const QString id = catchId.section(u'.', 1);
    return CatchJob(tool, FileJob(id, id, "photo", opens, {}, {}, false), 0);
}

QStringList jobIds(const QList<CatchJob>& jobs)
{
    QStringList result;
    for (const CatchJob& j : jobs)
        result.append(j.job.id);
    return result;
}

// Thirteen ranked jobs of the image converter, with their places in its own list.
QList<CatchJob> thirteen()
{
    return {
        photrel("jpg", 1),
        photrel("fit-200kb", 3, "Under", true),
        photrel("shrink", 0),
        photrel("fit-50kb", 2, "Under"),
        photrel("fit-1mb", 4, "Under"),
        photrel("cutout", 5),
        photrel("strip", 6),
        photrel("png", 7),
        photrel("resize-1280", 8, "Resize"),
        photrel("resize-640", 9, "Resize"),
        photrel("a", 10),
        photrel("b", 11),
        photrel("c", 12),
    };
}

} // namespace

TEST(NotchChoiceTest, ThirteenJobsMakeEightTilesOnePerFamily)
{
    const QList<NotchChoice> tiles = NotchChoice::pick(thirteen(), 8);
    ASSERT_EQ(tiles.size(), 8);
    QStringList tileJobs;
    for (const NotchChoice& tile : tiles)
        tileJobs.append(tile.job.job.id);
    EXPECT_EQ(tileJobs, (QStringList{"jpg", "fit-200kb", "shrink", "cutout", "strip", "png", "resize-1280", "a"}));

    EXPECT_TRUE(tiles.at(0).ways.isEmpty());
    EXPECT_EQ(jobIds(tiles.at(1).ways), (QStringList{"fit-50kb", "fit-200kb", "fit-1mb"}));
    EXPECT_EQ(jobIds(tiles.at(6).ways), (QStringList{"resize-1280", "resize-640"}));
    EXPECT_TRUE(tiles.at(1).ways.contains(tiles.at(1).job));
    EXPECT_EQ(tiles.at(1).id(), "photrel.fit-200kb");
}

TEST(NotchChoiceTest, CountsOfNothingGiveNoTiles)
{
    EXPECT_TRUE(NotchChoice::pick(thirteen(), 0).isEmpty());
    EXPECT_TRUE(NotchChoice::pick(thirteen(), -3).isEmpty());
    EXPECT_TRUE(NotchChoice::pick({}, 8).isEmpty());
}

TEST(NotchChoiceTest, TenLoneJobsGiveTheFirstEightInOrder)
{
    QList<CatchJob> jobs;
    for (int i = 0; i < 10; ++i)
        jobs.append(photrel(QString("j%1").arg(i), i));
    const QList<NotchChoice> tiles = NotchChoice::pick(jobs, 8);
    ASSERT_EQ(tiles.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tiles.at(i).job, jobs.at(i));
        EXPECT_TRUE(tiles.at(i).ways.isEmpty());
    }
}

TEST(NotchChoiceTest, AFamilysTileCarriesEveryWayInItsToolsOrder)
{
    const QList<CatchJob> ranked{photrel("fit-200kb", 3, "Under", true), photrel("shrink", 0),
                                 photrel("fit-50kb", 2, "Under"), photrel("fit-1mb", 4, "Under")};
    const QList<NotchChoice> tiles = NotchChoice::pick(ranked, 8);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles.at(0), NotchChoice(ranked.at(0), {ranked.at(2), ranked.at(0), ranked.at(3)}));
    EXPECT_EQ(tiles.at(1), NotchChoice(ranked.at(1), {}));
}

TEST(NotchChoiceTest, TwoToolsWithTheSameFamilyGiveTwoTiles)
{
    const CatchJob a("photrel", FileJob("fit-200kb", "x", "a", false, "Under", "200 KB", true), 0);
    const CatchJob b("leafrin", FileJob("fit-2mb", "x", "a", false, "Under", "2 MB", true), 0);
    const CatchJob a2("photrel", FileJob("fit-1mb", "x", "a", false, "Under", "1 MB", false), 1);
    const QList<NotchChoice> tiles = NotchChoice::pick({a, b, a2}, 8);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles.at(0).ways, (QList<CatchJob>{a, a2}));
    EXPECT_EQ(tiles.at(1).ways, QList<CatchJob>{b});
}

TEST(NotchChoiceTest, AFamilyCutOffByTheCountStillListsItsLaterWays)
{
    const QList<NotchChoice> tiles = NotchChoice::pick(thirteen(), 2);
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(jobIds(tiles.at(1).ways), (QStringList{"fit-50kb", "fit-200kb", "fit-1mb"}));
}

TEST(NotchCatalogTest, LimitsOfFittingJobs)
{
    struct Case {
        QString id;
        std::optional<qint64> limit;
    };
    const QList<Case> cases{
        {"photrel.fit-200kb", 200'000},
        {"leafrin.fit-2mb", 2'000'000},
        {"photrel.fit-1MB", 1'000'000},
        {"photrel.fit-50KB", 50'000},
        {"loopra.fit-email", 18'000'000},
        {"loopra.fit-whatsapp", 15'000'000},
        {"loopra.fit-discord", 9'000'000},
        {"photrel.fit-+5kb", 5'000},
        {"photrel.fit--5kb", -5'000},
        {"photrel.fit-200", std::nullopt},
        {"photrel.fit-kb", std::nullopt},
        {"photrel.fit-12xkb", std::nullopt},
        {"photrel.fit- 5kb", std::nullopt},
        {"photrel.fit-99999999999999999999mb", std::nullopt},
        {"photrel.shrink", std::nullopt},
        {"loopra.fit-telegram", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(NotchCatalog::limit(c.id), c.limit);
    }
}

TEST(NotchCatalogTest, PreviewsOfJobs)
{
    using P = NotchCatalog::Preview;
    struct Case {
        QString id;
        P preview;
    };
    const QList<Case> cases{
        {"photrel.fit-200kb", P::counter(200'000)},
        {"loopra.fit-email", P::counter(18'000'000)},
        {"photrel.jpg", P::format("JPG")},
        {"photrel.png", P::format("PNG")},
        {"photrel.shrink", P::plain(PreviewKind::squeeze)},
        {"photrel.cutout", P::plain(PreviewKind::cutout)},
        {"photrel.strip", P::plain(PreviewKind::pin)},
        {"leafrin.images", P::plain(PreviewKind::page)},
        {"inkwen.open", P::plain(PreviewKind::pen)},
        {"lexmond.read", P::plain(PreviewKind::read)},
        {"kadrel.open", P::plain(PreviewKind::frame)},
        {"photrel.resize-1280", P::resize("1280 px")},
        {"leafrin.resize-1280", P::plain(PreviewKind::glyph)},
        {"newtool.thing", P::plain(PreviewKind::glyph)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(NotchCatalog::preview(named(c.id)), c.preview);
    }
}

TEST(NotchCatalogTest, HintsOfJobs)
{
    struct Case {
        QString id;
        bool opens;
        QString hint;
    };
    const QList<Case> cases{
        {"leafrin.merge", false, "One PDF, in order"},
        {"loopra.mp4", false, "Plays everywhere"},
        {"holdra.zip", false, "Ready to send"},
        {"spandle.open", true, "Shows what fills it"},
        {"holdra.move-desktop", false, "Undo puts it back"},
        {"holdra.copy-documents", false, "The original stays"},
        {"loopra.fit-discord", false, "Small enough to send"},
        {"leafrin.fit-2mb", false, "For forms and uploads"},
        {"photrel.resize-640", false, "Smaller in pixels"},
        {"newtool.window", true, "Opens it"},
        {"newtool.thing", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(NotchCatalog::hint(named(c.id, c.opens)), c.hint);
    }
}

TEST(NotchCatalogTest, TintsRepeatEveryEightTiles)
{
    EXPECT_EQ(NotchCatalog::tint(0), 0x2CD4BEu);
    EXPECT_EQ(NotchCatalog::tint(5), 0x2CD4BEu);
    EXPECT_EQ(NotchCatalog::tint(8), 0x2CD4BEu);
    EXPECT_EQ(NotchCatalog::tint(1), 0xFFB040u);
    EXPECT_EQ(NotchCatalog::tint(3), 0xFF7054u);
    EXPECT_EQ(NotchCatalog::tint(7), 0xFF7054u);
    EXPECT_EQ(NotchCatalog::tint(12), NotchCatalog::tint(4));
}
