/*
 * Checks the program's own self test from the outside: its check printer, its helpers for items,
 * dates and files, the sample model, and finally the complete runs. What is printed matters as
 * much as what is returned, so the work is passed to printed and its standard output is compared
 * as text. The two tests of complete runs also look at the disk, one for scratch folders left
 * behind and one for the pictures written.
 */
#include "Relabo/Model/AppModel.h"
#include "Relabo/RelaboTool.h"
#include "Relabo/SelfTest/Checks.h"
#include "Relabo/SelfTest/Kit.h"
#include "Relabo/SelfTest/SelfTest.h"
#include "Relabo/Snapshot/SampleModel.h"
#include "Fixtures.h"

#include <QImageReader>

#ifndef KESP_RELABO_PICTURES
// Used when the build names no folder. Being relative, it is resolved against the working
// directory.
#define KESP_RELABO_PICTURES "pictures/relabo"
#endif

using namespace Relabo;

namespace {

// What a piece of code prints on standard output.
template <typename Work>
std::string printed(Work&& work)
{
    // gtest allows only one capture of standard output at a time, so work must not call printed
    // itself.
    testing::internal::CaptureStdout();
    work();
    return testing::internal::GetCapturedStdout();
}

QStringList scratchFolders()
{
    // The temporary folder is shared with other programs, so only folders with the self test's
    // prefix are listed.
    return QDir(QDir::tempPath()).entryList({QLatin1String(SelfTest::scratchPrefix) + QLatin1Char('*')}, QDir::Dirs);
}

} // namespace

TEST(SelfTestChecks, PrintTheirLinesAndCountFailures)
{
    struct Case {
        bool passed;
        QString detail;
        std::string line;
    };
    // The detail is shown only on a failure: the passing case with "unused" prints the same line
    // as the one without. A failure without a detail leaves out the dash too.
    const QList<Case> cases{
        {true, QString(), "PASS  sort: by size\n"},
        {true, QStringLiteral("unused"), "PASS  sort: by size\n"},
        {false, QString(), "FAIL  sort: by size\n"},
        {false, QStringLiteral("got 1, expected 2"), "FAIL  sort: by size — got 1, expected 2\n"},
    };
    SelfTest::Checks checks;
    for (const Case& c : cases)
        EXPECT_EQ(printed([&] { checks.check(QStringLiteral("sort: by size"), c.passed, c.detail); }), c.line);
    EXPECT_EQ(checks.failures(), 2);
}

TEST(SelfTestChecks, ExpectShowsBothValuesOnlyOnAFailure)
{
    SelfTest::Checks checks;
    const QDateTime moment = SelfTest::date(2024, 1, 3, 0, 0, 0);
    EXPECT_EQ(printed([&] {
                  // Two empty optionals count as equal, so a missing date can be an expected
                  // result.
                  checks.expect(QStringLiteral("dates"), std::optional<QDateTime>(), std::optional<QDateTime>());
              }),
              "PASS  dates\n");
    const std::string failed = printed(
        [&] { checks.expect(QStringLiteral("dates"), std::optional<QDateTime>(), std::optional<QDateTime>(moment)); });
    // rfind from position 0 asks whether the text starts with this. The date's own form after the
    // bracket is left open.
    EXPECT_EQ(failed.rfind("FAIL  dates — got nil, expected Optional(", 0), 0u) << failed;
    EXPECT_EQ(printed([&] {
                  checks.expect(QStringLiteral("names"), QStringList{"a.txt"}, QStringList{"a.txt", "b"});
              }),
              "FAIL  names — got [\"a.txt\"], expected [\"a.txt\", \"b\"]\n");
    // The second and third calls failed; the passing first one is not counted.
    EXPECT_EQ(checks.failures(), 2);
}

TEST(SelfTestKit, MakesItemsDatesAndOrders)
{
    const QList<FileItem> made = SelfTest::items({"a.txt", "b"}, QStringLiteral("/t"));
    ASSERT_EQ(made.size(), 2);
    for (const FileItem& item : made) {
        EXPECT_EQ(item.directory, QStringLiteral("/t"));
        EXPECT_EQ(item.size, 0);
        EXPECT_FALSE(item.created || item.modified || item.captured);
        EXPECT_FALSE(item.isDirectory);
    }
    EXPECT_EQ(made[0].name, QStringLiteral("a.txt"));
    EXPECT_EQ(made[1].name, QStringLiteral("b"));
    EXPECT_NE(made[0].id, made[1].id);

    QList<FileItem> sized = SelfTest::items({"IMG_10.jpg", "IMG_9.jpg", "small.jpg", "mid.jpg"}, QStringLiteral("/t"));
    // The first two files tie at 30. The tie is settled by name with digits read as numbers, so
    // IMG_9 comes before IMG_10 although it was listed after it.
    const QList<qint64> sizes{30, 30, 10, 20};
    for (int i = 0; i < sized.size(); ++i)
        sized[i].size = sizes[i];
    SelfTest::sortLargestFirst(sized);
    QStringList order;
    for (const FileItem& item : sized)
        order.append(item.name);
    EXPECT_EQ(order, (QStringList{"IMG_9.jpg", "IMG_10.jpg", "mid.jpg", "small.jpg"}));

    // TZ belongs to the whole process, so it is saved here and put back at the end for the tests
    // that follow.
    const QByteArray zone = qgetenv("TZ");
    // Two zones far apart on either side of UTC must give the same moment, midnight UTC on 3
    // January 2024, so the helper can't depend on local time.
    for (const char* tz : {"Pacific/Kiritimati", "America/Adak"}) {
        qputenv("TZ", tz);
        EXPECT_EQ(SelfTest::date(2024, 1, 3, 0, 0, 0).toSecsSinceEpoch(), 1704240000) << tz;
    }
    // A null value means TZ was not set, which differs from set but empty, so it is removed rather
    // than set to nothing.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
}

TEST(SelfTestKit, ListsFoldersInCodeUnitOrder)
{
    QTemporaryDir dir;
    SelfTest::write({{"b.txt", "b"}, {"A.txt", "A"}, {".hidden", "h"}}, dir.path());
    // By code unit "." comes before "A" and capitals before small letters; hidden files are listed
    // too.
    EXPECT_EQ(SelfTest::names(dir.path()), (QStringList{".hidden", "A.txt", "b.txt"}));
    EXPECT_EQ(SelfTest::read(SelfTest::path(dir.path(), "A.txt")), QStringLiteral("A"));
    EXPECT_TRUE(SelfTest::names(SelfTest::path(dir.path(), "missing")).isEmpty());
    EXPECT_TRUE(SelfTest::read(SelfTest::path(dir.path(), "missing")).isEmpty());
}

TEST(SampleModel, FourteenPhotosGrowingInSizeAndTime)
{
    const auto model = SampleModel::make(SampleModel::sampleRules());
    const QList<FileItem>& items = model->items();
    ASSERT_EQ(items.size(), 14);
    for (int row = 1; row < items.size(); ++row) {
        EXPECT_EQ(items[row].size - items[row - 1].size, 137000);
        EXPECT_EQ(items[row - 1].created->secsTo(*items[row].created), 7 * 3600);
        EXPECT_EQ(items[row].captured, items[row].created);
        EXPECT_EQ(items[row].directory, QStringLiteral("/home/you/Pictures/Lisbon"));
    }
    // With the step checked above, this fixes every size: row 13, the last, has 2400000 + 13 ×
    // 137000 = 4181000 bytes.
    EXPECT_EQ(items[0].size, 2400000);
    QSet<QString> fourteen;
    for (const QString& name : SampleModel::names())
        fourteen.insert(name);
    EXPECT_EQ(model->existing().value(SampleModel::folder()), fourteen);
    // The second argument puts a name in the folder without adding a row: there are still fourteen
    // items, but fifteen names are taken.
    const auto withBudget = SampleModel::make(SampleModel::problemRules(), {QStringLiteral("Budget.xlsx")});
    EXPECT_EQ(withBudget->existing().value(SampleModel::folder()), fourteen + QSet<QString>{"Budget.xlsx"});
    // The copies land on the names of the files they copy: two pairs share a
    // new name, and Budget copy.xlsx lands on the Budget.xlsx outside the list.
    const QMap<QString, Problem> clashing{{"Tram 28 (1).jpg", Problem::duplicate()},
                                          {"Tram 28 (2).jpg", Problem::duplicate()},
                                          {"sunset copy.png", Problem::duplicate()},
                                          {"sunset.png", Problem::duplicate()},
                                          {"Budget copy.xlsx", Problem::exists()}};
    ASSERT_EQ(withBudget->preview().size(), 14);
    for (const Proposal& proposal : withBudget->preview()) {
        SCOPED_TRACE(proposal.originalName.toStdString());
        // Rows missing from the map must have no problem at all, so an unexpected clash fails as
        // surely as a missing one.
        const auto wanted = clashing.constFind(proposal.originalName);
        EXPECT_EQ(proposal.problem, wanted == clashing.constEnd() ? std::nullopt : std::optional(*wanted));
    }
    // Two pairs of duplicates and one name already taken make five.
    EXPECT_EQ(withBudget->problemCount(), 5);

    const auto preview = SampleModel::preview();
    EXPECT_EQ(preview->collapsed(), (QSet<QUuid>{preview->rules()[0].id, preview->rules()[2].id}));
    EXPECT_EQ(preview->changeCount(), 14);
    EXPECT_EQ(preview->problemCount(), 0);
}

TEST(SelfTestRun, PassesAndLeavesNoScratchFolder)
{
    // An earlier or parallel run may have left folders of its own, so the list is compared with
    // this one instead of being expected empty.
    const QStringList before = scratchFolders();
    bool passed = false;
    const std::string output = printed([&] { passed = SelfTest::run(); });
    EXPECT_TRUE(passed) << output;
    EXPECT_EQ(output.find("FAIL"), std::string::npos) << output;
    EXPECT_NE(output.find("\nAll checks passed.\n"), std::string::npos);
    EXPECT_EQ(scratchFolders(), before);
}

TEST(SelfTestRun, ThePicturesAreWrittenInOrderOrTheRunSaysNo)
{
    // Kept in the build tree for a reviewer to look at.
    const QString folder = QStringLiteral(KESP_RELABO_PICTURES "/snapshot");
    // Pictures from an earlier run are removed first, so that an old file can't pass for a new
    // one.
    QDir(folder).removeRecursively();
    bool written = false;
    const std::string output = printed([&] { written = RelaboTool::snapshot(folder); });
    EXPECT_TRUE(written) << output;
    const QStringList files{"window-main.png", "window-folded-selected.png", "window-problems.png", "window-empty.png",
                            "window-renamed.png", "window-smallest-refused.png", "rule-editors.png"};
    size_t last = 0;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QString path = folder + QLatin1Char('/') + file;
        const size_t at = output.find("Wrote " + path.toStdString() + " (");
        // An ASSERT, because the position is compared and kept next, and npos would spoil the
        // order check for the files after it.
        ASSERT_NE(at, std::string::npos) << output;
        EXPECT_GE(at, last) << "in the run's order";
        last = at;
        // In points: the pictures are drawn at twice the density.
        const QSize size = QImageReader(path).size() / 2;
        // Most windows share one size. The refused one must come out at 900 × 568, and for the
        // editors only the width is fixed, leaving the height free to follow their content.
        if (file == QLatin1String("window-smallest-refused.png"))
            EXPECT_EQ(size, QSize(900, 568));
        else if (file == QLatin1String("rule-editors.png"))
            EXPECT_EQ(size.width(), 1084);
        else
            EXPECT_EQ(size, QSize(1080, 680));
    }
    EXPECT_NE(output.find("(window 1080 × 680 pt, 0 of it under the title bar)"), std::string::npos);

    // A folder that can't be made: every picture says so and the run answers false.
    const std::string refused = printed([&] { written = RelaboTool::snapshot(QStringLiteral("/proc/no-pictures")); });
    // written was still true from the first run, so only the second call can have made it false.
    // /proc accepts no new folders, even from root.
    EXPECT_FALSE(written);
    EXPECT_NE(refused.find("Failed to write /proc/no-pictures/window-main.png"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Wrote"), std::string::npos);
}
