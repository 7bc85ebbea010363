#include "ToolKit/Design/Theme/ThemeStore.h"

#include "Platform/Settings/SettingsDomain.h"
#include "TestSupport/NotAStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ToolKit;

namespace {

Theme themed(const QString& id, const QString& name = QString())
{
    Theme theme = Theme::coral();
    theme.id = id;
    theme.name = name.isEmpty() ? id : name;
    return theme;
}

class ThemeStoreTest : public ::testing::Test {
protected:
    QString bundleThemes() const { return QDir(resources.path()).filePath("Themes"); }

    void write(const QString& folder, const QString& name, const QByteArray& bytes)
    {
        QDir().mkpath(folder);
        QFile file(QDir(folder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void write(const QString& folder, const QString& name, const Theme& theme)
    {
        write(folder, name, QJsonDocument(theme.toJson()).toJson());
    }
    std::unique_ptr<ThemeStore> make()
    {
        return std::make_unique<ThemeStore>(resources.path(), user.path(), settings);
    }

    QTemporaryDir resources;
    QTemporaryDir user;
    QTemporaryDir config;
    std::shared_ptr<Platform::SettingsDomain> settings =
        std::make_shared<Platform::SettingsDomain>(config.filePath("com.tavrel.kesp.json"));
};

} // namespace

TEST_F(ThemeStoreTest, NoFilesGiveTheBuiltInThemes)
{
    auto store = make();
    ASSERT_EQ(store->themes().size(), 2);
    EXPECT_EQ(store->themes().at(0).id, "midnight");
    EXPECT_EQ(store->themes().at(1).id, "coral");
    EXPECT_EQ(store->current().id, "midnight");
    EXPECT_EQ(store->design(), Design::standard());

    settings->setValue("theme", QStringLiteral("coral"));
    EXPECT_EQ(make()->current().id, "coral");
}

TEST_F(ThemeStoreTest, LoadOrderReplacementsAndFallbacks)
{
    write(bundleThemes(), "b-paper.json", themed("paper"));
    write(bundleThemes(), "a-ocean.json", themed("ocean"));
    write(bundleThemes(), "c-ocean-again.json", themed("ocean", "Ocean Two"));
    write(bundleThemes(), "Z-broken.json", QByteArray("{ nope"));
    Theme empty = themed("");
    write(bundleThemes(), "d-empty-id.json", empty);
    write(user.path(), "paper.JSON", themed("ignored"));
    write(user.path(), "mine.json", themed("paper", "My Paper"));

    auto store = make();
    QStringList ids;
    for (const Theme& theme : store->themes())
        ids << theme.id + ":" + theme.name;
    // No built-in is added once a file loads; later names and user files replace in place.
    EXPECT_EQ(ids, (QStringList{"ocean:Ocean Two", "paper:My Paper"}));
    EXPECT_EQ(store->current().id, "ocean");
}

TEST_F(ThemeStoreTest, UserThemeReplacesTheBundlesMidnightAndIsCurrent)
{
    write(bundleThemes(), "midnight.json", Theme::midnight());
    write(bundleThemes(), "coral.json", Theme::coral());
    Theme mine = Theme::midnight();
    mine.name = "My Midnight";
    write(user.path(), "midnight.json", mine);
    auto store = make();
    EXPECT_EQ(store->themes().at(1).name, "My Midnight");
    EXPECT_EQ(store->current().name, "My Midnight");
}

TEST_F(ThemeStoreTest, SelectRemembersOnlyWhenAskedAndEmptiesTheCache)
{
    auto store = make();
    store->color(store->current().accent);
    store->color("#123456");
    EXPECT_EQ(store->cachedColorCount(), 2);

    store->select("nope", true);
    EXPECT_EQ(store->current().id, "midnight");
    store->select("midnight", true);
    EXPECT_FALSE(settings->value("theme").isValid());

    store->select("coral", false);
    EXPECT_EQ(store->current().id, "coral");
    EXPECT_FALSE(settings->value("theme").isValid());
    EXPECT_FALSE(store->isCached("#123456"));

    store->select("midnight", true);
    EXPECT_EQ(settings->value("theme").toString(), "midnight");
}

TEST_F(ThemeStoreTest, ColoursAreCachedAndRefusedTextIsTransparent)
{
    auto store = make();
    EXPECT_EQ(store->color("#FF0000"), QColor(255, 0, 0));
    EXPECT_EQ(store->color("bad").alpha(), 0);
    EXPECT_EQ(store->cachedColorCount(), 2);
    EXPECT_EQ(store->color("#FF0000"), QColor(255, 0, 0));
    EXPECT_EQ(store->cachedColorCount(), 2);
}

TEST_F(ThemeStoreTest, FollowedWindowsAreRestyledAndHeldOnce)
{
    auto store = make();
    QWidget opaque;
    QWidget seeThrough;
    seeThrough.setAttribute(Qt::WA_TranslucentBackground);
    const QColor before = seeThrough.palette().color(QPalette::Window);
    store->follow(&opaque);
    store->follow(&opaque);
    store->follow(&seeThrough);
    EXPECT_EQ(store->followedCount(), 2);
    EXPECT_EQ(opaque.palette().color(QPalette::Window), QColor("#0A0A0B"));

    store->select("coral", false);
    EXPECT_EQ(opaque.palette().color(QPalette::Window), QColor("#FFFFFF"));
    EXPECT_EQ(seeThrough.palette().color(QPalette::Window), before);
    {
        QWidget gone;
        store->follow(&gone);
    }
    EXPECT_EQ(store->followedCount(), 2);
}

// What is no theme file in the user's themes is passed over, never waited on
// (a hang fails the run by its time bound); the good themes beside it load.
TEST_F(ThemeStoreTest, WhatIsNoThemeFileIsPassedOverNeverWaitedOn)
{
    write(user.path(), "mine.json", themed("mine"));
    int index = 0;
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore)
        ASSERT_TRUE(thing.plant(QDir(user.path()).filePath(QStringLiteral("planted %1.json").arg(++index))));
    auto store = make();
    QStringList ids;
    for (const Theme& theme : store->themes())
        ids.append(theme.id);
    EXPECT_EQ(ids, QStringList{"mine"});
}
