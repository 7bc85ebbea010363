#include "ToolKit/Settings/FileDefaults.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include "Platform/Settings/SettingsDomain.h"

#include <QDateTime>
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
