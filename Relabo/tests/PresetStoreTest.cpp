/*
 * Checks how presets are kept in a JSON file: the starters, the way through save and load, the
 * layout of the file, strict decoding, and what becomes of a file that can't be read. load() gives
 * an optional list, where none means that there was no usable file and an empty list means that no
 * presets were saved. Files lie in the fixture's folder. Where a test opens a second PresetStore
 * on the same path, the result has to come from the disk and not from anything the first store
 * remembers.
 */
#include "Relabo/Engine/RenameEngine.h"
#include "Relabo/Presets/PresetStore.h"
#include "Fixtures.h"
#include "TestSupport/NotAStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

using namespace Relabo;

namespace {

class PresetStoreTest : public RelaboTest::TempFolder {
protected:
    QString file() const { return path("Relabo/presets.json"); }

    // One preset with one rule for each kind in Rule::defaults(), so a kind that doesn't survive
    // saving shows up. The ids are new at every call, so lists from two calls can be compared by
    // name only.
    static QList<Preset> everyKind()
    {
        QList<Preset> presets;
        int n = 0;
        for (const Rule::Kind& kind : Rule::defaults()) {
            Rule rule = Rule::make(kind);
            // n is still the count before this preset, so the rules of presets 1, 4 and so on are
            // switched off and both values of enabled get saved.
            rule.enabled = n % 3 != 0;
            presets.append(Preset{QUuid::createUuid(), QStringLiteral("Preset %1").arg(++n), {rule}});
        }
        return presets;
    }
};

QStringList namesOf(const QList<Preset>& presets)
{
    QStringList names;
    for (const Preset& preset : presets)
        names.append(preset.name);
    return names;
}

} // namespace

TEST_F(PresetStoreTest, TheStartersAreMadeAfreshEachTime)
{
    const QList<Preset> first = PresetStore::starters();
    const QList<Preset> second = PresetStore::starters();
    EXPECT_EQ(namesOf(first), (QStringList{"Photos by date taken", "Number in order", "Tidy for the web"}));
    ASSERT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        // Ids differ between two calls while the kinds agree, so starters from separate calls have
        // to be matched by place or name, not by id.
        EXPECT_NE(first[i].id, second[i].id);
        ASSERT_EQ(first[i].rules.size(), second[i].rules.size());
        for (qsizetype r = 0; r < first[i].rules.size(); ++r) {
            EXPECT_NE(first[i].rules[r].id, second[i].rules[r].id);
            EXPECT_TRUE(first[i].rules[r].enabled);
            EXPECT_EQ(first[i].rules[r].kind, second[i].rules[r].kind);
        }
    }
    // std::get throws if the rule is of another kind, so these lines also pin the order of the
    // starters and their rules.
    const auto& byDate = std::get<TemplateRule>(first[0].rules[0].kind);
    EXPECT_EQ(byDate.pattern, QStringLiteral("{date}_{n}"));
    EXPECT_EQ(byDate.dateSource, DateSource::captured);
    EXPECT_TRUE(byDate.fallback);
    EXPECT_EQ(std::get<ExtensionRule>(first[0].rules[1].kind).mode, ExtensionMode::lower);
    EXPECT_EQ(std::get<TemplateRule>(first[1].rules[0].kind).pattern, QStringLiteral("{parent}-{n}"));
    EXPECT_EQ(std::get<CaseRule>(first[2].rules[0].kind).mode, CaseMode::kebab);
}

TEST_F(PresetStoreTest, TheStartersRenameAsTheirNamesPromise)
{
    const QList<Preset> starters = PresetStore::starters();
    RenameContext context;
    // A fixed zone, so the expected dates don't depend on the machine's.
    context.timeZone = QTimeZone::utc();
    FileItem photo = RelaboTest::item("/Pictures", "IMG_0001.JPG");
    photo.captured = QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc());
    FileItem undated = RelaboTest::item("/Pictures", "IMG_0002.JPG");
    // With no capture date the first starter falls back to the creation date, and the counter
    // still runs on to 002.
    undated.created = QDateTime(QDate(2024, 4, 2), QTime(10, 0), QTimeZone::utc());
    const auto photos = RenameEngine::preview({photo, undated}, starters[0].rules, context);
    EXPECT_EQ(photos[0].newName, QStringLiteral("2024-05-01_001.jpg"));
    EXPECT_EQ(photos[1].newName, QStringLiteral("2024-04-02_002.jpg"));

    // {parent} is the last part of the directory: /Photos/Trip gives Trip.
    const auto trip = RenameEngine::preview(
        {RelaboTest::item("/Photos/Trip", "a.jpg"), RelaboTest::item("/Photos/Trip", "b.png")}, starters[1].rules,
        context);
    EXPECT_EQ(trip[0].newName, QStringLiteral("Trip-001.jpg"));
    EXPECT_EQ(trip[1].newName, QStringLiteral("Trip-002.png"));

    const auto web =
        RenameEngine::preview({RelaboTest::item("/x", "My Holiday Photo.JPG")}, starters[2].rules, context);
    EXPECT_EQ(web[0].newName, QStringLiteral("my-holiday-photo.jpg"));
}

TEST_F(PresetStoreTest, SavedPresetsReadBackEqual)
{
    PresetStore store(file());
    EXPECT_EQ(store.load(), std::nullopt) << "no file yet";
    const QList<Preset> presets = everyKind();
    store.save(presets);
    EXPECT_EQ(store.load(), presets);

    store.save({});
    EXPECT_EQ(store.load(), QList<Preset>()) << "an empty list is a list, not the starters";
}

TEST_F(PresetStoreTest, TheFileIsIndentedWithItsKeysInOrder)
{
    PresetStore store(file());
    store.save(everyKind());
    const QByteArray bytes = read(file());
    EXPECT_TRUE(bytes.contains("\n    "));
    // Keys stand in alphabetical order, in the nested objects too: id, name, rules outside, and
    // caseSensitive, find, with inside a replace rule. indexOf finds the first place of each.
    const qsizetype id = bytes.indexOf("\"id\"");
    const qsizetype name = bytes.indexOf("\"name\"");
    const qsizetype rules = bytes.indexOf("\"rules\"");
    EXPECT_LT(id, name);
    EXPECT_LT(name, rules);
    const qsizetype caseSensitive = bytes.indexOf("\"caseSensitive\"");
    const qsizetype find = bytes.indexOf("\"find\"");
    const qsizetype with = bytes.indexOf("\"with\"");
    EXPECT_LT(caseSensitive, find);
    EXPECT_LT(find, with);

    const QJsonArray list = QJsonDocument::fromJson(bytes).array();
    for (const QJsonValue& preset : list) {
        EXPECT_EQ(preset.toObject().keys(), (QStringList{"id", "name", "rules"}));
        // Whatever the kind, its object holds a single key.
        for (const QJsonValue& rule : preset.toObject().value("rules").toArray())
            EXPECT_EQ(rule.toObject().value("kind").toObject().keys().size(), 1);
    }
}

TEST_F(PresetStoreTest, AnUnreadableFileIsSetAsideNotWrittenOver)
{
    PresetStore store(file());
    store.save(everyKind());
    // The damaged file is still valid JSON; just the second preset lacks its name. One bad preset
    // makes the whole file unreadable, and the good ones aren't loaded without it.
    QJsonArray list = QJsonDocument::fromJson(read(file())).array();
    QJsonObject second = list[1].toObject();
    second.remove("name");
    list[1] = second;
    const QByteArray damaged = QJsonDocument(list).toJson();
    write("Relabo/presets.json", damaged);

    PresetStore again(file());
    EXPECT_EQ(again.load(), std::nullopt);
    // Loading itself moves the file away, byte for byte, so the save that follows finds the place
    // free and destroys nothing.
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_EQ(read(path("Relabo/presets-unreadable.json")), damaged);

    again.save(PresetStore::starters());
    EXPECT_EQ(namesOf(*PresetStore(file()).load()), namesOf(PresetStore::starters()));
    EXPECT_EQ(read(path("Relabo/presets-unreadable.json")), damaged) << "the set-aside copy stays";

    // The first name for a copy is taken by now, so this one gets a number, beginning at 2.
    write("Relabo/presets.json", "not json");
    EXPECT_EQ(PresetStore(file()).load(), std::nullopt);
    EXPECT_EQ(read(path("Relabo/presets-unreadable 2.json")), "not json") << "an earlier copy is never replaced";
    EXPECT_EQ(read(path("Relabo/presets-unreadable.json")), damaged);
}

// What is no preset file is never waited on (a hang fails the run by its time
// bound): the load gives none, the thing is set aside as an unreadable file
// is, and the next save writes a file of its own.
TEST_F(PresetStoreTest, WhatIsNoPresetFileIsNeverWaitedOnAndIsSetAside)
{
    for (const TestSupport::NotAStore& thing : TestSupport::notAStore) {
        SCOPED_TRACE(thing.name);
        // Emptied on each turn, or the copy set aside in the turn before would push the next one
        // to a numbered name.
        QDir(path("Relabo")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(path("Relabo")));
        ASSERT_TRUE(thing.plant(file()));
        PresetStore store(file());
        EXPECT_EQ(store.load(), std::nullopt);
        EXPECT_TRUE(thing.isAt(path("Relabo/presets-unreadable.json")));
        store.save(PresetStore::starters());
        // A failed load becomes an empty list here, so the test reports a difference instead of
        // reading an optional that holds nothing.
        EXPECT_EQ(namesOf(PresetStore(file()).load().value_or(QList<Preset>())), namesOf(PresetStore::starters()));
    }
}

TEST_F(PresetStoreTest, ALinkInTheFilesPlaceIsReplacedNeverWrittenThrough)
{
    const QString outside = path("Elsewhere/their-presets.json");
    const QByteArray theirs = PresetStore::encode(PresetStore::starters());
    write("Elsewhere/their-presets.json", theirs);
    ASSERT_TRUE(QDir().mkpath(path("Relabo")));
    ASSERT_TRUE(QFile::link(outside, file()));
    PresetStore store(file());
    // Reading follows the link, so the presets it points to do load. Saving must put a real file
    // in the link's place: written through, it would change a file outside the Relabo folder,
    // whose bytes are compared at the end.
    ASSERT_TRUE(store.load());
    store.save(everyKind());
    EXPECT_FALSE(QFileInfo(file()).isSymLink());
    EXPECT_EQ(namesOf(PresetStore(file()).load().value_or(QList<Preset>())), namesOf(everyKind()));
    EXPECT_EQ(read(outside), theirs);
}

TEST_F(PresetStoreTest, StrictReading)
{
    // The rows after the first are complete but for one fault, so none can be refused for another
    // reason: an id that is no UUID, no rules, a name that isn't a string, and a rule whose kind
    // is empty.
    const QList<std::pair<const char*, QByteArray>> cases{
        {"an object", R"({"id":"x"})"},
        {"a bad id", R"([{"id":"nope","name":"x","rules":[]}])"},
        {"no rules", R"([{"id":"7D2A3C1B-0000-4000-8000-000000000001","name":"x"}])"},
        {"a name as a number", R"([{"id":"7D2A3C1B-0000-4000-8000-000000000001","name":3,"rules":[]}])"},
        {"a bad rule",
         R"([{"id":"7D2A3C1B-0000-4000-8000-000000000001","name":"x","rules":[{"id":"7D2A3C1B-0000-4000-8000-000000000002","enabled":true,"kind":{}}]}])"},
    };
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(PresetStore::decode(bytes), std::nullopt);
    }
    // Strictness has its limits: an unknown key is passed over, and the id may be in small letters
    // where the rows above use capitals.
    const auto ok = PresetStore::decode(R"([{"id":"7d2a3c1b-0000-4000-8000-000000000001","name":"x","rules":[],"more":1}])");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->first().name, QStringLiteral("x"));
}
