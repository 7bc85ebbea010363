#include "ToolKit/Settings/FileDefaults.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include "Platform/Settings/SettingsDomain.h"
#include "TestSupport/NotAStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ToolKit;

namespace {

// Every store must read values by the same rules: run each case against both.
struct StoreMaker {
    const char* name;
    std::function<std::shared_ptr<DefaultsStore>(const QString& folder)> make;
};

const StoreMaker kStores[] = {
    {"memory", [](const QString&) { return std::make_shared<MemoryDefaults>(); }},
    {"file",
     [](const QString& folder) {
         return std::make_shared<FileDefaults>(std::make_shared<Platform::SettingsDomain>(folder + "/com.tavrel.test.json"));
     }},
};

void PrintTo(const StoreMaker& maker, std::ostream* os) { *os << maker.name; }

class DefaultsReadTest : public ::testing::TestWithParam<StoreMaker> {
protected:
    void SetUp() override { store = GetParam().make(dir.path()); }
    QTemporaryDir dir;
    std::shared_ptr<DefaultsStore> store;
};

} // namespace

TEST_P(DefaultsReadTest, BooleansFromText)
{
    const std::pair<const char*, bool> cases[] = {{"YES", true}, {"True", true}, {"1", true},
                                                  {"no", false}, {"2", false},   {"on", false}};
    for (const auto& [text, expected] : cases) {
        store->set(QString::fromLatin1(text), "k");
        EXPECT_EQ(store->boolean("k"), expected) << text;
    }
    store->set(0.5, "k");
    EXPECT_TRUE(store->boolean("k"));
    store->set(QVariantList{}, "k");
    EXPECT_FALSE(store->boolean("k"));
    EXPECT_FALSE(store->boolean("missing"));
}

TEST_P(DefaultsReadTest, IntegersFromTextAndNumbers)
{
    const std::pair<QVariant, qint64> cases[] = {
        {QStringLiteral("+42"), 42}, {QStringLiteral("-7"), -7}, {QStringLiteral("4.5"), 0}, {QStringLiteral(" 4"), 0},
        {QStringLiteral("4 "), 0},   {QStringLiteral("+"), 0},   {QStringLiteral("++4"), 0}, {4.9, 4},
        {-4.9, -4},                  {true, 1},                  {QStringLiteral("9223372036854775807"), 9223372036854775807LL},
        {QStringLiteral("9223372036854775808"), 0}, {QStringLiteral("+-5"), 0}, {QStringLiteral("-+5"), 0},
        {QStringLiteral("1,000"), 0},
    };
    for (const auto& [value, expected] : cases) {
        store->set(value, "k");
        EXPECT_EQ(store->integer("k"), expected) << value.toString().toStdString();
    }
    EXPECT_EQ(store->integer("missing"), 0);
}

TEST_P(DefaultsReadTest, DoublesFromTextNeedNoSpaces)
{
    store->set(QStringLiteral("2.5"), "k");
    EXPECT_DOUBLE_EQ(store->number("k"), 2.5);
    store->set(QStringLiteral("2.5 "), "k");
    EXPECT_DOUBLE_EQ(store->number("k"), 0.0);
    store->set(QStringLiteral("2,5"), "k");
    EXPECT_DOUBLE_EQ(store->number("k"), 0.0);
    const std::pair<const char*, double> texts[] = {{"1,000", 0.0}, {"1,000.5", 0.0}, {"+1.5", 1.5},
                                                    {"-0.25", -0.25}, {"1e3", 1000.0}, {"+-1", 0.0}};
    for (const auto& [text, expected] : texts) {
        store->set(QString::fromLatin1(text), "k");
        EXPECT_DOUBLE_EQ(store->number("k"), expected) << text;
    }
    store->set(7, "k");
    EXPECT_DOUBLE_EQ(store->number("k"), 7.0);
}

TEST_P(DefaultsReadTest, StringsListsAndData)
{
    store->set(true, "k");
    EXPECT_EQ(store->string("k"), std::optional<QString>("1"));
    store->set(0.5, "k");
    EXPECT_EQ(store->string("k"), std::optional<QString>("0.5"));
    store->set(1, "k");
    EXPECT_EQ(store->string("k"), std::optional<QString>("1"));
    store->set(QVariantList{"a", "b"}, "k");
    EXPECT_EQ(store->string("k"), std::nullopt);
    EXPECT_EQ(store->stringArray("k"), std::optional<QStringList>({"a", "b"}));
    store->set(QVariantList{"a", 2}, "k");
    EXPECT_EQ(store->stringArray("k"), std::nullopt);
    store->set(QByteArray("\x00\x01", 2), "k");
    EXPECT_EQ(store->data("k"), std::optional<QByteArray>(QByteArray("\x00\x01", 2)));
    EXPECT_EQ(store->string("k"), std::nullopt);
}

TEST_P(DefaultsReadTest, SettingNoneRemovesTheKey)
{
    store->set(QStringLiteral("x"), "k");
    store->set(QVariant(), "k");
    EXPECT_FALSE(store->object("k").isValid());
    store->set(QStringLiteral("x"), "k");
    store->removeObject("k");
    store->removeObject("never-there");
    EXPECT_FALSE(store->object("k").isValid());
}

INSTANTIATE_TEST_SUITE_P(BothStores, DefaultsReadTest, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileDefaults, ValuesKeepTheirTypesAcrossAReload)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("com.tavrel.photrel.json");
    const QDateTime when = QDateTime::fromString("2026-12-12T06:00:00.250Z", Qt::ISODateWithMs);
    {
        FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
        store.set(false, "catch.enabled");
        store.set(qint64(9007199254740993LL), "big");
        store.set(0.1, "ratio");
        store.set(QByteArray("{\"a\":1}"), "json");
        store.set(when, "catch.pausedUntil");
        store.set(QVariantMap{{"x", 1}, {"y", QStringList{"a"}}}, "map");
    }
    FileDefaults reread(std::make_shared<Platform::SettingsDomain>(path));
    EXPECT_EQ(reread.object("catch.enabled").metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(reread.boolean("catch.enabled"));
    EXPECT_EQ(reread.integer("big"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(reread.number("ratio"), 0.1);
    EXPECT_EQ(reread.data("json"), std::optional<QByteArray>("{\"a\":1}"));
    EXPECT_EQ(reread.object("catch.pausedUntil").toDateTime(), when);
    EXPECT_EQ(reread.object("map").toMap().value("y").toList().value(0).toString(), QStringLiteral("a"));
}

TEST(FileDefaults, DamagedFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("broken.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();
    FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
    EXPECT_FALSE(store.object("anything").isValid());
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList setAside(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.damaged*.json")}, QDir::Files | QDir::System, QDir::Name);
}

} // namespace

TEST(FileDefaults, ADamagedFileIsReadAsFarAsItGoesAndSetAsideBeforeTheFirstChange)
{
    const QByteArray healthy = R"({"b": {"type": "string", "value": "kept"}, "n": {"type": "int", "value": "3"}})";
    const struct {
        const char* name;
        QByteArray bytes;
        QString keptB;  // what "b" reads as before and after the change
    } damages[] = {
        {"truncated", healthy.left(healthy.size() / 2), QString()},
        {"not JSON", "settings, but not as you know them", QString()},
        {"wrong types",
         R"({"a": {"type": "bool", "value": "yes"}, "b": {"type": "string", "value": "kept"},
             "c": 5, "l": {"type": "list", "value": [{"type": "string", "value": "x"}, 7]}})",
         QStringLiteral("kept")},
        {"empty", "", QString()},
        {"a list, not a map", "[1, 2, 3]", QString()},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("com.tavrel.test.json");
        writeAll(path, damage.bytes);

        // Start: every setting reads, the damaged ones as their defaults, and nothing is written.
        {
            FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
            EXPECT_FALSE(store.boolean("a"));
            EXPECT_EQ(store.string("b").value_or(QString()), damage.keptB);
            EXPECT_EQ(store.integer("c"), 0);
        }
        EXPECT_EQ(readAll(path), damage.bytes);
        EXPECT_EQ(setAside(dir.path()), QStringList());

        // Then one change: the damaged bytes are kept aside whole, and the change is written.
        {
            FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
            store.set(true, "x");
        }
        EXPECT_EQ(setAside(dir.path()), QStringList{QStringLiteral("com.tavrel.test.damaged.json")});
        EXPECT_EQ(readAll(dir.filePath("com.tavrel.test.damaged.json")), damage.bytes);
        FileDefaults reread(std::make_shared<Platform::SettingsDomain>(path));
        EXPECT_TRUE(reread.boolean("x"));
        EXPECT_EQ(reread.string("b").value_or(QString()), damage.keptB);

        // A second damaged file never replaces the first one set aside.
        writeAll(path, "damaged again");
        {
            FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
            store.set(false, "x");
        }
        EXPECT_EQ(setAside(dir.path()),
                  (QStringList{QStringLiteral("com.tavrel.test.damaged 2.json"),
                               QStringLiteral("com.tavrel.test.damaged.json")}));
        EXPECT_EQ(readAll(dir.filePath("com.tavrel.test.damaged.json")), damage.bytes);
        EXPECT_EQ(readAll(dir.filePath("com.tavrel.test.damaged 2.json")), "damaged again");
    }
}

TEST(FileDefaults, AHealthyFileIsWrittenInPlaceWithNothingSetAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("com.tavrel.test.json");
    const QDateTime when = QDateTime::fromString("2026-12-12T06:00:00.250Z", Qt::ISODateWithMs);
    {
        FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
        store.set(QVariantMap{{"x", 1}, {"y", QStringList{"a"}}}, "map");
        store.set(QByteArray("\x00\x01", 2), "data");
        store.set(when, "when");
        store.set(-0.5, "ratio");
    }
    {
        FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
        store.set(true, "x");
    }
    EXPECT_EQ(setAside(dir.path()), QStringList());
}

// A pipe, a device or a file past any size of ours at the settings' path is
// never waited on or taken in whole (a hang fails the run by its time bound):
// the settings read as their defaults, and the thing is set aside at the
// first change, as a damaged file is.
TEST(FileDefaults, WhatIsNoSettingsFileIsNeverWaitedOnAndIsSetAsideAtTheFirstChange)
{
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore) {
        SCOPED_TRACE(thing.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("com.tavrel.test.json");
        ASSERT_TRUE(thing.plant(path));
        {
            FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
            EXPECT_FALSE(store.object("x").isValid());
            EXPECT_TRUE(thing.isAt(path));
            store.set(true, "x");
        }
        EXPECT_EQ(setAside(dir.path()), QStringList{QStringLiteral("com.tavrel.test.damaged.json")});
        EXPECT_TRUE(thing.isAt(dir.filePath("com.tavrel.test.damaged.json")));
        FileDefaults reread(std::make_shared<Platform::SettingsDomain>(path));
        EXPECT_TRUE(reread.boolean("x"));
    }
}

// A link in the settings' place is replaced by the file at the next change;
// the file it led to is never written.
TEST(FileDefaults, ALinkInTheSettingsPlaceIsReplacedNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath("theirs.json");
    const QByteArray theirs = R"({"b": {"type": "string", "value": "theirs"}})";
    writeAll(outside, theirs);
    QDir().mkpath(dir.filePath("kesp"));
    const QString path = dir.filePath("kesp/com.tavrel.test.json");
    ASSERT_TRUE(QFile::link(outside, path));
    {
        FileDefaults store(std::make_shared<Platform::SettingsDomain>(path));
        EXPECT_EQ(store.string("b"), std::optional<QString>("theirs"));
        store.set(true, "x");
    }
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(readAll(outside), theirs);
    FileDefaults reread(std::make_shared<Platform::SettingsDomain>(path));
    EXPECT_TRUE(reread.boolean("x"));
    EXPECT_EQ(reread.string("b"), std::optional<QString>("theirs"));
}
