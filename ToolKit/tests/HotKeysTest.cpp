#include "ToolKit/HotKeys/HotKeys.h"

#include "Platform/HotKeys/MemoryHotKeyBackend.h"

#include <gtest/gtest.h>

using ToolKit::HotKeys;

namespace {

constexpr qint64 kI = 34;
constexpr qint64 kE = 14;
constexpr quint32 kMods = HotKeys::standardModifiers;

class HotKeysTest : public ::testing::Test {
protected:
    HotKeysTest()
    {
        auto made = std::make_unique<Platform::MemoryHotKeyBackend>();
        backend = made.get();
        keys = std::make_unique<HotKeys>(std::move(made));
    }
    Platform::MemoryHotKeyBackend* backend = nullptr;
    std::unique_ptr<HotKeys> keys;
};

} // namespace

TEST_F(HotKeysTest, IdsCountUpEvenWhenARegistrationFails)
{
    backend->holdElsewhere(kI, kMods);
    EXPECT_FALSE(keys->registerKey(kI, kMods, "holdra", [] {}));
    EXPECT_EQ(keys->nextId(), 2u);
    EXPECT_TRUE(keys->registerKey(kE, kMods, "inkwen", [] {}));
    EXPECT_EQ(keys->nextId(), 3u);
    EXPECT_EQ(keys->count("holdra"), 0);
    EXPECT_EQ(keys->handle(HotKeys::signature, 1, true), HotKeys::notHandled);
    EXPECT_EQ(keys->handle(HotKeys::signature, 2, true), 0);
}

TEST_F(HotKeysTest, UnregisteringByOwnerAndByCombination)
{
    ASSERT_TRUE(keys->registerKey(kI, kMods, "holdra", [] {}));
    ASSERT_TRUE(keys->registerKey(kE, kMods, "holdra", [] {}));
    EXPECT_EQ(keys->count("holdra"), 2);
    keys->unregister("holdra", kE, kMods);
    EXPECT_EQ(keys->count("holdra"), 1);
    EXPECT_EQ(keys->owner(kI, kMods), std::optional<QString>("holdra"));
    keys->unregister("holdra");
    EXPECT_EQ(keys->count("holdra"), 0);
    EXPECT_EQ(keys->owner(kI, kMods), std::nullopt);
    EXPECT_EQ(backend->grabbedCount(), 0);
    keys->unregister("nobody");
}

TEST_F(HotKeysTest, PressesAndReleasesReachTheirActions)
{
    int presses = 0;
    int releases = 0;
    ASSERT_TRUE(keys->registerKey(kI, kMods, "holdra", [&] { ++presses; }, [&] { ++releases; }));
    ASSERT_TRUE(keys->registerKey(kE, kMods, "inkwen", [&] { ++presses; }));
    EXPECT_TRUE(backend->deliver(kI, kMods, true));
    EXPECT_TRUE(backend->deliver(kI, kMods, false));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(releases, 1);
    // A release without its own action is still answered as handled.
    EXPECT_EQ(keys->handle(HotKeys::signature, 2, false), 0);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(keys->handle(0x41424344, 1, true), HotKeys::notHandled);
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeysTest, AnActionMayRemoveItsOwnShortcut)
{
    ASSERT_TRUE(keys->registerKey(kI, kMods, "holdra", [&] { keys->unregister("holdra"); }));
    EXPECT_EQ(keys->handle(HotKeys::signature, 1, true), 0);
    EXPECT_EQ(keys->count("holdra"), 0);
}
