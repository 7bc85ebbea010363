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

TEST_F(HotKeysTest, ACombinationHeldInThisProcessIsTakenForEveryOtherOwner)
{
    // Both orders of letting go: the second owner's refusal never costs the
    // first its shortcut, and once the first lets go the second can have it.
    for (const bool holderFirst : {false, true}) {
        SCOPED_TRACE(holderFirst ? "the holder lets go first" : "the refused owner lets go first");
        auto made = std::make_unique<Platform::MemoryHotKeyBackend>();
        Platform::MemoryHotKeyBackend* grabs = made.get();
        HotKeys registry(std::move(made));
        int holderPresses = 0;
        ASSERT_TRUE(registry.registerKey(kI, kMods, "holdra", [&] { ++holderPresses; }));
        EXPECT_FALSE(registry.registerKey(kI, kMods, "lexmond", [] {})) << "taken";
        EXPECT_FALSE(registry.registerKey(kI, kMods, "holdra", [] {})) << "taken by itself too";
        EXPECT_EQ(registry.owner(kI, kMods), std::optional<QString>("holdra"));
        EXPECT_EQ(registry.nextId(), 4u);

        if (holderFirst) {
            registry.unregister("holdra");
            EXPECT_FALSE(grabs->isGrabbed(kI, kMods));
            registry.unregister("lexmond");
            EXPECT_TRUE(registry.registerKey(kI, kMods, "lexmond", [] {}));
            EXPECT_TRUE(grabs->isGrabbed(kI, kMods));
        } else {
            registry.unregister("lexmond");
            registry.unregister("lexmond", kI, kMods);
            EXPECT_TRUE(grabs->isGrabbed(kI, kMods)) << "the holder keeps its grab";
            EXPECT_TRUE(grabs->deliver(kI, kMods, true));
            EXPECT_EQ(holderPresses, 1);
            registry.unregister("holdra");
            EXPECT_FALSE(grabs->isGrabbed(kI, kMods));
        }
    }
}
