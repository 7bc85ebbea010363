#include "Holdra/HoldraTool.h"

#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Panel/ShelfController.h"
#include "Platform/Files/Paths.h"
#include "TestFiles.h"
#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Jobs/FileJobError.h"

#include "Holdra/Settings/Prefs.h"
#include "Holdra/Views/SettingsView.h"
#include "ToolKit/Design/Controls/FrostButton.h"
#include "ToolKit/Design/Controls/FrostSegmented.h"
#include "ToolKit/Design/Controls/FrostToggle.h"
#include "ToolKit/Design/Rows/FrostRow.h"
#include "ToolKit/Embedding/EmbeddedPane.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using Holdra::HoldraTool;
using Holdra::ShelfStore;

namespace {

// The tool runs on the shelf folder of the test run's own data home, cleared
// before and after each test.
class HoldraToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(ShelfStore::standardFolder()).removeRecursively();
        ToolKit::ToolHost::shared().statusChangedHandler = [this](const QString& id) { statusNews << id; };
    }
    void TearDown() override
    {
        tool.stop();
        ToolKit::ToolHost::shared().statusChangedHandler = [](const QString&) {};
        QDir(ShelfStore::standardFolder()).removeRecursively();
    }
    QUrl file(const QString& name)
    {
        EXPECT_TRUE(TestFiles::write(desk.filePath(name), "x"));
        return QUrl::fromLocalFile(desk.filePath(name));
    }
    bool showing() const { return tool.controller() && tool.controller()->isShowing(); }

    HoldraTool tool;
    QTemporaryDir desk;
    QStringList statusNews;
};

TEST_F(HoldraToolTest, DescribesItself)
{
    const ToolKit::ToolInfo info = HoldraTool::info();
    EXPECT_EQ(info.id, "holdra");
    EXPECT_EQ(info.name, "Holdra");
    EXPECT_EQ(info.tagline, "Park files mid-drag, then drop them where they belong");
    EXPECT_TRUE(info.taglineFitsTile());
    EXPECT_EQ(info.symbol, "tray.full.fill");
    EXPECT_EQ(info.tint, 0x000000u);
    EXPECT_EQ(info.group, ToolKit::ToolGroup::desk);
    EXPECT_EQ(info.kind, ToolKit::ToolKind::background);
    EXPECT_EQ(info.shortcut, std::optional<QString>(QStringLiteral("⌃⌥⌘I")));
    EXPECT_FALSE(info.permission);
    EXPECT_FALSE(info.menuBarByDefault);
    EXPECT_EQ(info.keywords, (QStringList{"shelf", "drag", "drop", "park", "hold", "stash", "tray", "files"}));
    EXPECT_FALSE(info.keywords.contains(info.name.toLower()));
    const ToolKit::QuickAction shelf{"shelf", "Show the shelf", "tray.full", false, true};
    EXPECT_EQ(HoldraTool::quickActions(), QList<ToolKit::QuickAction>{shelf});
}

TEST_F(HoldraToolTest, PlugsIntoTheContractWithItsJobs)
{
    const ToolKit::ToolType type = ToolKit::ToolType::of<HoldraTool>();
    EXPECT_EQ(type.info().id, "holdra");
    const QList<ToolKit::FileJob> jobs = type.fileJobs({file("a.txt")});
    ASSERT_EQ(jobs.size(), 10);
    EXPECT_EQ(jobs.first().id, "open");
    EXPECT_TRUE(jobs.first().opens);
    EXPECT_EQ(type.quickActions().size(), 1);
    try {
        type.runFileJob("open", {file("b.txt")});
        ADD_FAILURE() << "open ran as a job";
    } catch (const ToolKit::FileJobError& error) {
        EXPECT_EQ(error.message(), "Holdra can't do that.");
    }
    const ToolKit::FileJobResult copied = type.runFileJob("copy-downloads", {file("c.txt")});
    ASSERT_EQ(copied.files.size(), 1);
    EXPECT_EQ(copied.files.first().toLocalFile(), Platform::Paths::downloads() + "/c.txt");
    QFile::remove(copied.files.first().toLocalFile());
}

TEST_F(HoldraToolTest, ItsSettingsHaveASuiteOfTheirOwn)
{
    HoldraTool::shelfDefaults()->set(QStringLiteral("bottom"), "edge");
    EXPECT_EQ(ToolKit::ToolStore::defaults("com.tavrel.holdra")->object("edge"), QVariant(QStringLiteral("bottom")));
    EXPECT_FALSE(ToolKit::ToolStore::standard()->object("edge").isValid());
    EXPECT_EQ(HoldraTool::shelfDefaults(), HoldraTool::shelfDefaults());
}

TEST_F(HoldraToolTest, BeforeAStartNothingHappens)
{
    tool.stop();
    tool.open({file("a.txt")});
    tool.perform("shelf");
    tool.open();
    EXPECT_EQ(tool.statusLine(), "");
    EXPECT_FALSE(tool.controller());
    EXPECT_TRUE(tool.shouldQuit());
    EXPECT_FALSE(tool.makeEmbedded());
    EXPECT_FALSE(QFileInfo::exists(ShelfStore::standardFolder()));
}

TEST_F(HoldraToolTest, OpeningFilesKeepsThemOnTheShelfAcrossStops)
{
    // Without an X11 desktop the shortcut cannot be had, and the line says so after the count.
    tool.start(false);
    const auto count = [this] { return tool.statusLine().section(QStringLiteral(" · "), 0, 0); };
    EXPECT_TRUE(tool.statusLine() == "Empty" || tool.statusLine() == "Ctrl+Alt+Super+I is taken");
    EXPECT_FALSE(showing());
    tool.open({file("a.txt")});
    EXPECT_EQ(count(), "1 item");
    EXPECT_TRUE(showing());
    EXPECT_TRUE(QFileInfo::exists(ShelfStore::standardFolder() + "/items.json"));
    tool.open({file("b.txt"), file("c.txt"), file("d.txt")});
    EXPECT_EQ(count(), "4 items");
    EXPECT_TRUE(statusNews.contains("holdra"));

    tool.stop();
    EXPECT_EQ(tool.statusLine(), "");
    tool.start(false);
    EXPECT_EQ(count(), "4 items");
}

TEST_F(HoldraToolTest, TheEmbeddedSettingsOutliveAStopAndReachNothingAfterIt)
{
    tool.start(false);
    std::unique_ptr<QWidget> pane(tool.makeEmbedded());
    ASSERT_TRUE(pane);
    auto* view = qobject_cast<Holdra::SettingsView*>(static_cast<ToolKit::EmbeddedPane*>(pane.get())->content());
    ASSERT_TRUE(view);
    pane->resize(pane->sizeHint());
    pane->show();
    ToolKit::FrostSegmented* edges = view->edgeControl();
    const auto clickEdge = [&](Holdra::Edge edge) {
        const QList<QRectF> segments = edges->segmentRects(edges->width());
        QTest::mouseClick(edges, Qt::LeftButton, {}, segments.at(Holdra::Edges::all().indexOf(edge)).center().toPoint());
        QCoreApplication::processEvents();
    };
    clickEdge(Holdra::Edge::left);
    EXPECT_EQ(tool.controller()->prefs().edge(), Holdra::Edge::left) << "the pane works while the shelf runs";
    const bool appear = tool.controller()->prefs().appearOnDrag();

    tool.stop();
    EXPECT_TRUE(view->orphaned());
    EXPECT_FALSE(view->isEnabled()) << "the pane shows that there is nothing left to set";
    EXPECT_FALSE(view->store());
    // Every control once more, as a person would click about in a pane left open.
    clickEdge(Holdra::Edge::bottom);
    QTest::mouseClick(view->appearRow()->toggle(), Qt::LeftButton);
    QTest::mouseClick(view->sizeControl(), Qt::LeftButton, {}, QPoint(view->sizeControl()->width() - 10, 10));
    QTest::mouseClick(view->toggleButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tool.controller()) << "nothing started the shelf again";

    tool.start(false);
    EXPECT_EQ(tool.controller()->prefs().edge(), Holdra::Edge::left) << "the clicks after the stop set nothing";
    EXPECT_EQ(tool.controller()->prefs().appearOnDrag(), appear);
}

TEST_F(HoldraToolTest, TheShelfComesBackUpOnlyWhenItWasUpAtTheStop)
{
    struct Case {
        const char* what;
        bool showBeforeStop;
        bool restartByUser;
        bool showingAfter;
    };
    const QList<Case> cases{
        {"up at the stop", true, false, true},
        {"down at the stop", false, false, false},
        {"started by the user", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldraTool fresh;
        fresh.start(false);
        if (c.showBeforeStop)
            fresh.perform("shelf");
        fresh.stop();
        fresh.start(c.restartByUser);
        EXPECT_EQ(fresh.controller()->isShowing(), c.showingAfter);
        // The flag is handed on once, then cleared.
        fresh.stop();
        fresh.start(false);
        EXPECT_EQ(fresh.controller()->isShowing(), c.showingAfter);
        fresh.controller()->hideShelf();
        fresh.stop();
        fresh.start(false);
        EXPECT_FALSE(fresh.controller()->isShowing());
        fresh.stop();
    }
}

TEST_F(HoldraToolTest, OnlyTheShelfActionTogglesTheShelf)
{
    tool.start(false);
    tool.perform("something else");
    EXPECT_FALSE(showing());
    tool.perform("shelf");
    EXPECT_TRUE(showing());
    tool.perform("shelf");
    EXPECT_FALSE(showing());
}

TEST_F(HoldraToolTest, StartingTwiceKeepsTheSameShelf)
{
    tool.start(false);
    const Holdra::ShelfController* first = tool.controller();
    tool.start(true);
    EXPECT_EQ(tool.controller(), first);
}

TEST(HoldraSelfTest, TheShelfChecksPassOnAThrowAwayShelf)
{
    QStringList lines;
    EXPECT_TRUE(Holdra::SelfTest::run([&](const QString& line) { lines << line; }));
    ASSERT_FALSE(lines.isEmpty());
    const QStringList summary = lines.last().split(u' ');
    ASSERT_EQ(summary.size(), 5) << lines.last().toStdString();
    EXPECT_EQ(summary[0], summary[2]);
    EXPECT_EQ(summary[0].toInt(), lines.size() - 1);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("PASS  ") && !lines[i].startsWith("PASS  shelf: ")) << lines[i].toStdString();
    EXPECT_TRUE(lines.contains("PASS  nothing is left behind in the temporary folder"));
}

TEST(HoldraSelfTest, TheToolsSelfTestRunsBothSetsOfChecks)
{
    testing::internal::CaptureStdout();
    const bool passed = HoldraTool::selfTest();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(passed) << printed;
    EXPECT_NE(printed.find(" checks passed\n"), std::string::npos);
    EXPECT_NE(printed.find("All chip checks passed."), std::string::npos);
    EXPECT_NE(printed.find("PASS  chip: and can be undone"), std::string::npos);
}

} // namespace
