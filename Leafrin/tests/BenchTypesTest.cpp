/*
 * Checks the small value types around the workbench: turning, removing and moving pages in a plan,
 * sorting incoming files into an action, the wording of errors, the raw names of enums and the
 * summary lines. The page tests pick slots by id and then compare the order of the source indexes.
 * Longer tests run a table of cases, each traced so that a failure tells its row.
 */
#include "Leafrin/Bench/BenchError.h"
#include "Leafrin/Bench/Incoming.h"
#include "Leafrin/Bench/LoadedPdf.h"
#include "Leafrin/Bench/MergeItem.h"
#include "Leafrin/Bench/PagePlan.h"
#include "Leafrin/Bench/Tool.h"
#include "Leafrin/Compress/CompressPreset.h"
#include "Leafrin/Document/SplitMode.h"
#include "Leafrin/SelfTest/SampleDocuments.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace Leafrin;

namespace {

QList<int> sources(const PagePlan& plan)
{
    QList<int> result;
    for (const auto& slot : plan.pageSlots)
        result.append(slot.source);
    return result;
}

// Positions are looked up at the time of the call; the ids returned go on naming the same pages
// when later changes shift them.
QSet<QUuid> idsAt(const PagePlan& plan, std::initializer_list<int> positions)
{
    QSet<QUuid> ids;
    for (int p : positions)
        ids.insert(plan.pageSlots[p].id);
    return ids;
}

// Makes just the URL; no file is created at that path.
QUrl file(const char* name) { return QUrl::fromLocalFile(QStringLiteral("/tmp/in/") + QString::fromUtf8(name)); }

} // namespace

TEST(PagePlanTest, FreshPlanHasEveryPageInPlace)
{
    const PagePlan plan(3);
    EXPECT_EQ(sources(plan), (QList<int>{0, 1, 2}));
    EXPECT_EQ(plan.originalCount, 3);
    EXPECT_TRUE(plan.isUnchanged());
    EXPECT_EQ(plan.turnedCount(), 0);
    EXPECT_NE(plan.pageSlots[0].id, plan.pageSlots[1].id);
}

TEST(PagePlanTest, TurnsStayWithinAWholeCircle)
{
    PagePlan plan(3);
    const auto first = idsAt(plan, {0});
    // Turns are kept from 0 up to 359, so a quarter turn back from 0 is stored as 270.
    plan.rotate(first, -90);
    EXPECT_EQ(plan.pageSlots[0].turn, 270);
    EXPECT_FALSE(plan.isUnchanged());
    EXPECT_EQ(plan.turnedCount(), 1);
    // 270 + 90 = 360 wraps to 0, and a plan turned back to where it began counts as unchanged.
    plan.rotate(first, 90);
    EXPECT_TRUE(plan.isUnchanged());
    for (int i = 0; i < 4; ++i)
        plan.rotate(first, 90);
    EXPECT_EQ(plan.pageSlots[0].turn, 0);
    EXPECT_TRUE(plan.isUnchanged());
    // More than a whole turn back: -450 + 360 is still below zero, and it takes 720 to reach 270.
    // Adding 360 once would not be enough.
    plan.rotate(first, -450);
    EXPECT_EQ(plan.pageSlots[0].turn, 270);
}

TEST(PagePlanTest, RemovingKeepsTheOthersInOrder)
{
    PagePlan plan(5);
    plan.remove(idsAt(plan, {1, 3}));
    EXPECT_EQ(sources(plan), (QList<int>{0, 2, 4}));
    EXPECT_FALSE(plan.isUnchanged());
    // An empty selection removes nothing.
    plan.remove({});
    EXPECT_EQ(sources(plan), (QList<int>{0, 2, 4}));
}

TEST(PagePlanTest, MoveOntoLandsAfterWhenDraggedDownAndBeforeWhenUp)
{
    // Page 0 dragged down onto page 2 lands after it (1, 2, 0), while page 3 dragged up onto page
    // 1 lands before it (0, 3, 1). A page dropped on itself stays.
    const struct {
        int from, onto;
        QList<int> expected;
    } cases[] = {
        {0, 2, {1, 2, 0, 3, 4}},
        {3, 1, {0, 3, 1, 2, 4}},
        {4, 0, {4, 0, 1, 2, 3}},
        {2, 2, {0, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.onto));
        PagePlan plan(5);
        plan.move(plan.pageSlots[c.from].id, plan.pageSlots[c.onto].id);
        EXPECT_EQ(sources(plan), c.expected);
    }
    PagePlan plan(3);
    // An id the plan doesn't hold moves nothing.
    plan.move(QUuid::createUuid(), plan.pageSlots[0].id);
    EXPECT_TRUE(plan.isUnchanged());
}

TEST(PagePlanTest, MoveByStepsSelectedRunsAsAWhole)
{
    // Neighbouring selected pages move as one block: with 1 and 2 selected and a step of -1, page
    // 0 passes both and the order is 1, 2, 0. Pages selected apart each change places with the
    // neighbour on that side, so 1 and 3 moved by 1 give 0, 2, 1, 4, 3.
    const struct {
        std::initializer_list<int> selected;
        int step;
        QList<int> expected;
    } cases[] = {
        {{2}, -1, {0, 2, 1, 3, 4}},
        {{2}, 1, {0, 1, 3, 2, 4}},
        {{1, 2}, -1, {1, 2, 0, 3, 4}},
        {{1, 2}, 1, {0, 3, 1, 2, 4}},
        {{0, 1}, -1, {0, 1, 2, 3, 4}},   // already at the start
        {{3, 4}, 1, {0, 1, 2, 3, 4}},    // already at the end
        {{0, 2}, -1, {0, 2, 1, 3, 4}},   // the first is stuck, the other moves
        {{1, 3}, 1, {0, 2, 1, 4, 3}},
        {{2}, 2, {0, 1, 2, 3, 4}},       // other steps are ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expected));
        PagePlan plan(5);
        plan.move(idsAt(plan, c.selected), c.step);
        EXPECT_EQ(sources(plan), c.expected);
    }
}

TEST(IncomingTest, SortsByExtensionAndSelectedTool)
{
    using Action = Incoming::Action;
    // A single PDF opens in split and organise but is added in merge; a picture or several files
    // go to merge whatever the tool. Unusable files are dropped before counting, so notes.txt,
    // a.PDF and a folder leave one PDF, which opens. That row also shows that the extension's case
    // doesn't matter.
    const struct {
        const char* name;
        QList<QUrl> urls;
        Tool tool;
        Action expected;
    } cases[] = {
        {"pdf in split opens", {file("a.pdf")}, Tool::split, Action::open(file("a.pdf"))},
        {"pdf in merge is added", {file("a.pdf")}, Tool::merge, Action::addToMerge({file("a.pdf")})},
        {"picture alone is added", {file("a.png")}, Tool::sign, Action::addToMerge({file("a.png")})},
        {"several are added in order", {file("b.pdf"), file("a.jpg")}, Tool::compress,
         Action::addToMerge({file("b.pdf"), file("a.jpg")})},
        {"others are dropped", {file("notes.txt"), file("a.PDF"), file("folder/")}, Tool::organise,
         Action::open(file("a.PDF"))},
        {"nothing usable", {file("notes.txt"), file("noextension")}, Tool::merge, Action::nothing()},
        {"nothing at all", {}, Tool::split, Action::nothing()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Incoming::action(c.urls, c.tool), c.expected);
    }
}

TEST(BenchErrorTest, Descriptions)
{
    EXPECT_EQ(BenchError::cannotWrite(QStringLiteral("a.pdf")).description(),
              QStringLiteral("\u201Ca.pdf\u201D could not be written."));
    // The error number adds a sentence of its own after the general one; without a number there is
    // none.
    EXPECT_EQ(BenchError::cannotWrite(QStringLiteral("a.pdf"), ENOSPC).description(),
              QStringLiteral("\u201Ca.pdf\u201D could not be written. There isn't enough space on the disk for that."));
    // A save refused before anything was written says its own reason.
    EXPECT_EQ(BenchError::cannotWrite(QStringLiteral("a.pdf"), EACCES,
                                      QStringLiteral("That name is a link another user made in a shared folder."))
                  .description(),
              QStringLiteral("\u201Ca.pdf\u201D could not be written. That name is a link another user made in a shared folder."));
    EXPECT_EQ(BenchError::cannotBuild().description(), QStringLiteral("The PDF could not be put together."));
}

TEST(RawValuesTest, OnlyExactRawValuesAreKnown)
{
    // Pins the order of the tools as well as their names, then checks that from() undoes raw().
    QStringList tools;
    for (Tool tool : Tools::all())
        tools.append(Tools::raw(tool));
    EXPECT_EQ(tools, (QStringList{"merge", "split", "organise", "compress", "sign"}));
    for (Tool tool : Tools::all())
        EXPECT_EQ(Tools::from(Tools::raw(tool)), tool);
    EXPECT_FALSE(Tools::from(QStringLiteral("Merge")).has_value());

    EXPECT_EQ(CompressPresets::from(QStringLiteral("ebook")), CompressPreset::ebook);
    EXPECT_FALSE(CompressPresets::from(QStringLiteral("Screen")).has_value());
    EXPECT_FALSE(CompressPresets::from(QString()).has_value());

    EXPECT_EQ(SplitModes::from(QStringLiteral("perRange")), SplitMode::perRange);
    EXPECT_FALSE(SplitModes::from(QStringLiteral("perrange")).has_value());
}

TEST(SummaryTest, PageCountAndSize)
{
    // The size of the sample isn't fixed, so just the start of the line is compared.
    LoadedPdf loaded;
    loaded.data = SampleDocuments::textPdf({{"one"}, {"two"}});
    loaded.document = Platform::PdfDocument::open(loaded.data);
    EXPECT_TRUE(loaded.summary().startsWith(QStringLiteral("2 pages \u00B7 "))) << loaded.summary().toStdString();

    MergeItem item;
    item.document = Platform::PdfDocument::open(SampleDocuments::textPdf({{"one"}}));
    // Sizes are told in decimal megabytes: 1400000 / 1000000 = 1.4, where units of 1048576 would
    // give 1.3.
    item.byteSize = 1400000;
    EXPECT_EQ(item.summary(), QStringLiteral("1 page \u00B7 1.4 MB"));
    // The flag wins over the page count, although the item still holds a one-page document.
    item.isImage = true;
    EXPECT_EQ(item.summary(), QStringLiteral("Image \u00B7 1.4 MB"));
}
