#include "Lexmond/Settings/HotKeyPreset.h"
#include "Lexmond/Settings/Preferences.h"
#include "Lexmond/Settings/Settings.h"

#include "ToolKit/Settings/MemoryDefaults.h"

#include "QtPrinting.h"

#include <QSet>

#include <bit>
#include <gtest/gtest.h>

using namespace Lexmond;

namespace {

// Counts writes, so "an equal write writes nothing" can be seen.
class CountingDefaults : public ToolKit::MemoryDefaults {
public:
    void set(const QVariant& value, const QString& key) override
    {
        ++writes;
        written.insert(key);
        MemoryDefaults::set(value, key);
    }
    int writes = 0;
    QSet<QString> written;
};

TEST(GrabberSettings, storedValuesReadWithTheirFallbacks)
{
    const struct {
        const char* name;
        QVariantMap stored;
        Preferences expected;
    } cases[] = {
        {"empty suite", {}, {JoinMode::lines, true, true, false, QStringLiteral("ctrl-opt-cmd-t")}},
        {"smart is taken", {{QStringLiteral("joinMode"), QStringLiteral("smart")}},
         {JoinMode::smart, true, true, false, QStringLiteral("ctrl-opt-cmd-t")}},
        {"Smart falls back", {{QStringLiteral("joinMode"), QStringLiteral("Smart")}}, {}},
        {"a number falls back", {{QStringLiteral("joinMode"), 7}}, {}},
        {"unusable values fall back, usable ones are kept",
         {{QStringLiteral("joinMode"), QStringLiteral("sideways")},
          {QStringLiteral("detectColumns"), QStringLiteral("yes")},
          {QStringLiteral("hotKey"), 7},
          {QStringLiteral("playSound"), false}},
         {JoinMode::lines, true, false, false, QStringLiteral("ctrl-opt-cmd-t")}},
        {"a known preset", {{QStringLiteral("hotKey"), QStringLiteral("shift-cmd-2")}},
         {JoinMode::lines, true, true, false, QStringLiteral("shift-cmd-2")}},
        {"an unknown preset", {{QStringLiteral("hotKey"), QStringLiteral("cmd-x")}}, {}},
        {"history as text", {{QStringLiteral("rememberHistory"), QStringLiteral("true")}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Preferences::fromDictionary(c.stored), c.expected);
        auto store = std::make_shared<ToolKit::MemoryDefaults>();
        for (auto it = c.stored.begin(); it != c.stored.end(); ++it)
            store->set(it.value(), it.key());
        Settings settings(store);
        EXPECT_EQ(settings.values(), c.expected);
        // Reading never writes.
        EXPECT_EQ(store->values.size(), c.stored.size());
    }
}

TEST(GrabberSettings, roundTripsAndWritesOnlyChanges)
{
    const Preferences all{JoinMode::smart, true, true, true, QStringLiteral("shift-cmd-2")};
    EXPECT_EQ(Preferences::fromDictionary(all.dictionary()), all);

    auto store = std::make_shared<CountingDefaults>();
    Settings settings(store);
    int emitted = 0;
    QObject::connect(&settings, &Settings::valuesChanged, [&] { ++emitted; });
    settings.setValues(settings.values());
    EXPECT_EQ(store->writes, 0);
    EXPECT_EQ(emitted, 0);

    Preferences quiet = settings.values();
    quiet.playSound = false;
    settings.setValues(quiet);
    const QStringList keys = Preferences::keys();
    EXPECT_EQ(store->written, QSet<QString>(keys.begin(), keys.end()));
    EXPECT_EQ(store->values.value(QStringLiteral("playSound")), QVariant(false));
    EXPECT_EQ(store->values.value(QStringLiteral("joinMode")), QVariant(QStringLiteral("lines")));
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(Settings(store).values(), quiet);
}

TEST(GrabberSettings, presetsAreDistinctAndFitTheRegistry)
{
    const QList<HotKeyPreset>& presets = HotKeyPreset::all();
    ASSERT_EQ(presets.size(), 4);
    QSet<QString> ids;
    QSet<QPair<qint64, qint64>> combinations;
    for (const HotKeyPreset& preset : presets) {
        SCOPED_TRACE(preset.id.toStdString());
        ids.insert(preset.id);
        combinations.insert({preset.keyCode, preset.modifiers});
        EXPECT_GE(preset.modifiers, 0);
        EXPECT_LE(preset.modifiers, qint64(0xFFFFFFFF));
        // At least two modifier keys, so it cannot be typed by accident.
        EXPECT_GE(std::popcount(quint32(preset.modifiers) & 0x1B00u), 2);
    }
    EXPECT_EQ(ids.size(), 4);
    EXPECT_EQ(combinations.size(), 4);
    EXPECT_EQ(presets.first().id, QStringLiteral("ctrl-opt-cmd-t"));
    EXPECT_EQ(HotKeyPreset::preset(std::nullopt), presets.first());
    EXPECT_EQ(HotKeyPreset::preset(QStringLiteral("shift-cmd-2")).label, QStringLiteral("⇧⌘2"));

    const struct {
        const char* id;
        const char* shown;
    } shown[] = {{"ctrl-opt-cmd-t", "Ctrl+Alt+Super+T"},
                 {"ctrl-opt-cmd-g", "Ctrl+Alt+Super+G"},
                 {"shift-cmd-2", "Shift+Super+2"},
                 {"ctrl-shift-cmd-t", "Shift+Ctrl+Super+T"}};
    for (const auto& s : shown)
        EXPECT_EQ(HotKeyPreset::preset(QString::fromUtf8(s.id)).displayText(), QString::fromUtf8(s.shown));
}

} // namespace
