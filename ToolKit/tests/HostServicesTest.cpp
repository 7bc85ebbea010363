#include "ToolKit/Host/ToolHost.h"
#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Host/WindowDragNews.h"

#include "Platform/App/Bundle.h"

#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace ToolKit;

TEST(ToolHost, FreshHostHasHarmlessDefaults)
{
    ToolHost host;
    EXPECT_EQ(host.appName, QStringLiteral("Quarn"));
    EXPECT_FALSE(host.isQuitting);
    EXPECT_FALSE(host.stageHandler);
    EXPECT_FALSE(host.chipNoteHandler);
    EXPECT_FALSE(host.stage("holdra"));
    std::unique_ptr<QMenu> menu(host.makeAppMenu());
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->actions().isEmpty());
    host.turnOff("holdra");
    host.statusChanged("holdra");
    host.showDashboard();
}

TEST(ToolHost, HandlersReceiveTheToolId)
{
    ToolHost host;
    QStringList calls;
    host.turnOffHandler = [&](const QString& id) { calls << "off " + id; };
    host.stageHandler = [&](const QString& id) { calls << "stage " + id; };
    host.turnOff("holdra");
    EXPECT_TRUE(host.stage("inkwen"));
    EXPECT_EQ(calls, (QStringList{"off holdra", "stage inkwen"}));
}

TEST(ToolHost, AdoptedWindowsNameTheirTool)
{
    QWidget window;
    EXPECT_EQ(ToolHost::owner(&window), std::nullopt);
    ToolHost::adopt(&window, "holdra");
    EXPECT_EQ(ToolHost::owner(&window), std::optional<QString>("holdra"));
    ToolHost::adopt(&window, "");
    EXPECT_EQ(ToolHost::owner(&window), std::optional<QString>(""));
    EXPECT_EQ(ToolHost::owner(nullptr), std::nullopt);
}

TEST(ToolStore, MenuBarChoiceOverridesTheDefault)
{
    ToolInfo info;
    info.id = "kesptest";
    info.menuBarByDefault = true;
    ToolStore::standard()->removeObject("tool.kesptest.menuBar");
    EXPECT_TRUE(ToolStore::showsInMenuBar(info));
    ToolStore::setShowsInMenuBar(false, info);
    EXPECT_FALSE(ToolStore::showsInMenuBar(info));
    ToolStore::standard()->set(QStringLiteral("false"), "tool.kesptest.menuBar");
    EXPECT_TRUE(ToolStore::showsInMenuBar(info));  // not a Boolean: the default holds
    ToolStore::standard()->removeObject("tool.kesptest.menuBar");
}

TEST(ToolStore, SuitesAreKeptApartFromTheStandardDomain)
{
    auto suite = ToolStore::defaults("com.tavrel.kesptest");
    suite->set(5, "quality");
    EXPECT_EQ(ToolStore::defaults("com.tavrel.kesptest")->integer("quality"), 5);
    EXPECT_FALSE(ToolStore::standard()->object("quality").isValid());
    ToolStore::defaults(Platform::Bundle::identifier())->set(7, "shared-key");
    EXPECT_EQ(ToolStore::standard()->integer("shared-key"), 7);
    suite->removeObject("quality");
    ToolStore::standard()->removeObject("shared-key");
}

TEST(ToolStore, ResourcesAreFoundOnlyWhenTheyExist)
{
    EXPECT_EQ(ToolStore::resources("no-such-folder-here"), std::nullopt);
}

TEST(ToolStore, HexColours)
{
    const QColor orange = colorFromHex(0xF77824);
    EXPECT_EQ(orange.red(), 247);
    EXPECT_EQ(orange.green(), 120);
    EXPECT_EQ(orange.blue(), 36);
    EXPECT_EQ(orange.alpha(), 255);
    EXPECT_EQ(colorFromHex(0xFF000000), QColor(0, 0, 0));
}

TEST(WindowDragNews, ReadNeedsAWindowNumber)
{
    EXPECT_EQ(WindowDragNews::read({}), std::nullopt);
    const auto news = WindowDragNews::read({{"window", 42u}});
    ASSERT_TRUE(news);
    EXPECT_EQ(news->point, QPointF());
    EXPECT_EQ(news->pid, 0);
    const auto full = WindowDragNews::read(WindowDragNews::userInfo({3, 4}, 7, 99));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->point, QPointF(3, 4));
    EXPECT_EQ(full->window, 7u);
    EXPECT_EQ(full->pid, 99);
}
