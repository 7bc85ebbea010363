#include "Holdra/Settings/DefaultsKeyValueStore.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Holdra/Settings/Prefs.h"

#include "ToolKit/Host/ToolStore.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <gtest/gtest.h>

using namespace Holdra;

namespace {

TEST(PrefsTest, AFreshStoreGivesTheDefaults)
{
    MemoryStore store;
    const Prefs prefs(store);
    EXPECT_EQ(prefs.edge(), Edge::right);
    EXPECT_EQ(prefs.size(), ShelfSize::compact);
    EXPECT_TRUE(prefs.appearOnDrag());
    EXPECT_FALSE(prefs.removeAfterDrag());
    EXPECT_TRUE(store.values.isEmpty());  // reading writes nothing
}

TEST(PrefsTest, ChangesAreWrittenAtOnceAndReadBack)
{
    MemoryStore store;
    {
        Prefs prefs(store);
        int told = 0;
        QObject::connect(&prefs, &Prefs::changed, [&] { ++told; });
        prefs.setEdge(Edge::bottom);
        prefs.setSize(ShelfSize::roomy);
        prefs.setAppearOnDrag(false);
        prefs.setRemoveAfterDrag(true);
        EXPECT_EQ(told, 4);
    }
    EXPECT_EQ(store.values.value("edge"), QVariant(QStringLiteral("bottom")));
    EXPECT_EQ(store.values.value("size"), QVariant(QStringLiteral("roomy")));
    EXPECT_EQ(store.values.value("appearOnDrag"), QVariant(false));
    const Prefs again(store);
    EXPECT_EQ(again.edge(), Edge::bottom);
    EXPECT_EQ(again.size(), ShelfSize::roomy);
    EXPECT_FALSE(again.appearOnDrag());
    EXPECT_TRUE(again.removeAfterDrag());
}

TEST(PrefsTest, BadStoredValuesReadAsTheDefaultsAndStayAsTheyAre)
{
    MemoryStore store;
    store.values = {{"edge", QStringLiteral("top")},
                    {"size", 3},
                    {"appearOnDrag", QStringLiteral("yes")},
                    {"removeAfterDrag", QStringLiteral("true")}};
    const Prefs prefs(store);
    EXPECT_EQ(prefs.edge(), Edge::right);
    EXPECT_EQ(prefs.size(), ShelfSize::compact);
    EXPECT_TRUE(prefs.appearOnDrag());
    EXPECT_FALSE(prefs.removeAfterDrag());
    EXPECT_EQ(store.values.value("edge"), QVariant(QStringLiteral("top")));
}

TEST(PrefsTest, SettingAnUnchangedValueStillWritesIt)
{
    MemoryStore store;
    Prefs prefs(store);
    prefs.setEdge(Edge::right);
    prefs.setRemoveAfterDrag(false);
    EXPECT_EQ(store.values.value("edge"), QVariant(QStringLiteral("right")));
    EXPECT_EQ(store.values.value("removeAfterDrag"), QVariant(false));
}

TEST(PrefsTest, TheChoicesComeInTheirOrder)
{
    EXPECT_EQ(Edges::all(), (QList<Edge>{Edge::left, Edge::right, Edge::bottom}));
    EXPECT_EQ(ShelfSizes::all(), (QList<ShelfSize>{ShelfSize::compact, ShelfSize::roomy}));
    EXPECT_EQ(Edges::raw(Edge::left), "left");
    EXPECT_EQ(Edges::from("bottom"), Edge::bottom);
    EXPECT_FALSE(Edges::from("Left"));
    EXPECT_EQ(ShelfSizes::from("roomy"), ShelfSize::roomy);
}

TEST(PrefsTest, ASettingsSuiteKeepsTypesAcrossAReload)
{
    // The real suite store on the test run's own config folder.
    const auto suite = ToolKit::ToolStore::defaults("com.tavrel.holdra.prefs-test");
    {
        DefaultsKeyValueStore store(suite);
        Prefs prefs(store);
        prefs.setAppearOnDrag(false);
        prefs.setEdge(Edge::left);
    }
    const auto reloaded = ToolKit::ToolStore::defaults("com.tavrel.holdra.prefs-test");
    DefaultsKeyValueStore store(reloaded);
    const Prefs prefs(store);
    EXPECT_FALSE(prefs.appearOnDrag());
    EXPECT_EQ(prefs.edge(), Edge::left);
}

TEST(PrefsTest, TheSuiteAdapterNeverRemovesAKey)
{
    auto memory = std::make_shared<ToolKit::MemoryDefaults>();
    DefaultsKeyValueStore store(memory);
    store.set(QStringLiteral("bottom"), "edge");
    store.set(QVariant(), "edge");
    EXPECT_EQ(store.value("edge"), QVariant(QStringLiteral("bottom")));
}

} // namespace
