#include "Relabo/Rules/RuleJson.h"
#include "ModelFixture.h"

using namespace Relabo;
using RelaboTest::ModelTest;

TEST_F(ModelTest, AModelWithoutSettingsOrFolderWorksInMemory)
{
    AppModel model(nullptr, std::nullopt);
    EXPECT_EQ(model.presets().size(), 3);
    EXPECT_EQ(model.lastBatch(), std::nullopt);
    EXPECT_EQ(model.sortKey(), SortKey::name);
    EXPECT_TRUE(model.ascending());
    model.setSortKey(SortKey::size);
    model.addRule(CaseRule{CaseMode::upper});
    write("files/a.txt");
    model.addNow(urls({"files/a.txt"}));
    EXPECT_EQ(newNames(model), QStringList{"A.txt"});
    model.savePreset("Mine");
    model.rename();
    EXPECT_EQ(bannerText(model), QStringLiteral("Renamed 1 file."));
    EXPECT_TRUE(model.lastBatch().has_value());
    EXPECT_EQ(listing(), QStringList{"files"}) << "nothing but the renamed file was written";
    EXPECT_EQ(listing("files"), QStringList{"A.txt"});
}

TEST_F(ModelTest, WithoutAPresetsFileTheStartersShowAndNothingIsWritten)
{
    auto model = makeModel();
    EXPECT_EQ(model->presets().size(), 3);
    EXPECT_EQ(model->presets().first().name, QStringLiteral("Photos by date taken"));
    EXPECT_FALSE(QFile::exists(path("store/presets.json")));

    model->addRule(NumberRule{});
    model->savePreset("Numbered");
    EXPECT_TRUE(QFile::exists(path("store/presets.json")));
    EXPECT_EQ(makeModel()->presets().size(), 4) << "the starters reach the file with the first save";
}

TEST_F(ModelTest, SettingsComeBackOnTheSameStore)
{
    {
        auto model = makeModel();
        model->setSortKey(SortKey::modified);
        model->setAscending(false);
        model->setFoldersAsItems(true);
        model->setIncludeSubfolders(true);
        model->addRule(TemplateRule{});
    }
    EXPECT_EQ(defaults->string("sortKey"), QStringLiteral("modified"));
    EXPECT_EQ(defaults->object("ascending"), QVariant(false));
    ASSERT_TRUE(defaults->data("rules").has_value());
    EXPECT_EQ(RuleJson::decodeList(*defaults->data("rules"))->size(), 1);

    auto again = makeModel();
    EXPECT_EQ(again->sortKey(), SortKey::modified);
    EXPECT_FALSE(again->ascending());
    EXPECT_TRUE(again->foldersAsItems());
    EXPECT_TRUE(again->includeSubfolders());
    ASSERT_EQ(again->rules().size(), 1);
    EXPECT_EQ(std::get<TemplateRule>(again->rules().first().kind), TemplateRule{});
}

TEST_F(ModelTest, UnusableSettingsFallBackQuietly)
{
    defaults->set(QStringLiteral("shuffle"), "sortKey");
    defaults->set(QByteArray("[{\"broken\":true}]"), "rules");
    auto model = makeModel();
    EXPECT_EQ(model->sortKey(), SortKey::name);
    EXPECT_TRUE(model->rules().isEmpty());
    EXPECT_TRUE(model->ascending()) << "no stored value keeps the default";
    EXPECT_FALSE(model->foldersAsItems());
}

TEST_F(ModelTest, ChangingTheFolderOptionsLeavesTheListAlone)
{
    write("drop/a.txt");
    write("drop/b.txt");
    auto model = makeModel();
    model->addNow(urls({"drop"}));
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt"}));
    model->setFoldersAsItems(true);
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt"}));
    model->addNow(urls({"drop"}));
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt", "drop"})) << "the option applies to what comes next";
}

TEST_F(ModelTest, FilesAlreadyListedAreNotAddedTwice)
{
    write("a.txt");
    write("b.txt");
    folder("empty");
    auto model = makeModel();
    model->addNow(urls({"a.txt", "b.txt"}));
    const QList<FileItem> before = model->items();

    model->addNow(urls({"a.txt"}));
    EXPECT_EQ(model->items(), before);
    EXPECT_EQ(model->banner(), Banner::success("That file is already in the list."));
    model->addNow(urls({"b.txt", "a.txt"}));
    EXPECT_EQ(model->banner(), Banner::success("Those files are already in the list."));

    auto fresh = makeModel();
    fresh->addNow(urls({"empty"}));
    EXPECT_EQ(fresh->banner(), std::nullopt) << "an empty folder shows nothing";
    EXPECT_TRUE(fresh->items().isEmpty());
}

TEST_F(ModelTest, NewFilesClearASuccessBannerButNotAFailure)
{
    write("a.txt");
    write("b.txt");
    write("c.txt");
    auto model = makeModel();
    model->addNow(urls({"a.txt"}));
    model->addNow(urls({"a.txt"}));
    ASSERT_TRUE(model->banner().has_value());
    model->addNow(urls({"b.txt"}));
    EXPECT_EQ(model->banner(), std::nullopt);

    model->addRule(AddRule{"x", Placement::prefix, 0});
    write("xa.txt");  // a clash that appears on disk after listing
    model->rename();
    ASSERT_EQ(model->banner()->kind, Banner::Kind::failure);
    model->addNow(urls({"c.txt"}));
    EXPECT_EQ(model->banner()->kind, Banner::Kind::failure);
}

TEST_F(ModelTest, FilesAddedInTheBackgroundLandAtTheirPlace)
{
    for (const char* name : {"a.txt", "b.txt", "c.txt", "x.txt", "y.txt"})
        write(name);
    auto model = makeModel();
    model->setSortKey(SortKey::manual);
    model->addNow(urls({"c.txt", "a.txt", "b.txt"}));
    ASSERT_EQ(names(*model), (QStringList{"c.txt", "a.txt", "b.txt"}));

    int scanningSignals = 0;
    QObject::connect(model.get(), &AppModel::scanningChanged, [&scanningSignals] { ++scanningSignals; });
    model->add(urls({"y.txt", "x.txt"}), 1);
    EXPECT_TRUE(model->scanning());
    waitForScans(*model);
    EXPECT_EQ(names(*model), (QStringList{"c.txt", "y.txt", "x.txt", "a.txt", "b.txt"}));
    EXPECT_EQ(scanningSignals, 2);

    auto sorted = makeModel();
    sorted->setSortKey(SortKey::name);
    sorted->addNow(urls({"c.txt", "a.txt", "b.txt"}));
    sorted->add(urls({"y.txt", "x.txt"}), 1);
    waitForScans(*sorted);
    EXPECT_EQ(names(*sorted), (QStringList{"a.txt", "b.txt", "c.txt", "x.txt", "y.txt"}));
}

TEST_F(ModelTest, OverlappingScansKeepScanningUntilTheLastIsIn)
{
    write("a.txt");
    write("b.txt");
    auto model = makeModel();
    model->add(urls({"a.txt"}));
    model->add(urls({"b.txt"}));
    bool sawHalfway = false;
    QObject::connect(model.get(), &AppModel::itemsChanged, [&] {
        if (model->items().size() == 1)
            sawHalfway = model->scanning();
    });
    waitForScans(*model);
    EXPECT_TRUE(sawHalfway) << "after the first scan, the second still runs";
    EXPECT_EQ(names(*model), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(ModelTest, DraggingRowsMakesTheOrderManual)
{
    for (const char* name : {"a", "b", "c", "d"})
        write(name);
    auto model = makeModel();
    model->addNow(urls({"a", "b", "c", "d"}));
    model->addRule(NumberRule{});
    model->move({0, 2}, 4);
    EXPECT_EQ(names(*model), (QStringList{"b", "d", "a", "c"}));
    EXPECT_EQ(model->sortKey(), SortKey::manual);
    EXPECT_EQ(defaults->string("sortKey"), QStringLiteral("manual"));
    EXPECT_EQ(newNames(*model), (QStringList{"b-001", "d-002", "a-003", "c-004"})) << "numbering follows the rows";
    model->move({3}, 0);
    EXPECT_EQ(names(*model), (QStringList{"c", "b", "d", "a"}));
}

TEST_F(ModelTest, SortingRenumbers)
{
    write("big", QByteArray(100, 'x'));
    write("small", QByteArray(1, 'x'));
    auto model = makeModel();
    model->addNow(urls({"big", "small"}));
    model->addRule(NumberRule{});
    EXPECT_EQ(newNames(*model), (QStringList{"big-001", "small-002"}));
    model->setSortKey(SortKey::size);
    EXPECT_EQ(newNames(*model), (QStringList{"small-001", "big-002"}));
    model->setAscending(false);
    EXPECT_EQ(newNames(*model), (QStringList{"big-001", "small-002"}));
}

TEST_F(ModelTest, RemovingRowsFollowsTheSelection)
{
    for (const char* name : {"a", "b", "c", "d"})
        write(name);
    auto model = makeModel();
    model->addNow(urls({"a", "b", "c", "d"}));
    const QList<FileItem> rows = model->items();
    model->setSelection({rows[0].id, rows[2].id});

    model->remove(rows[1].id);
    EXPECT_EQ(names(*model), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(model->selection().size(), 2) << "an unselected row goes alone";

    model->remove(rows[2].id);
    EXPECT_EQ(names(*model), QStringList{"d"});
    EXPECT_TRUE(model->selection().isEmpty());

    model->removeSelected();
    model->remove(QUuid::createUuid());
    EXPECT_EQ(names(*model), QStringList{"d"});
    model->clearList();
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_TRUE(model->preview().isEmpty());
    EXPECT_EQ(listing(), (QStringList{"a", "b", "c", "d"})) << "no file on disk is touched";
}

TEST_F(ModelTest, RevealShowsTheSelectedFiles)
{
    for (const char* name : {"a", "b", "c"})
        write(name);
    auto model = makeModel();
    QList<QUrl> shown;
    model->setFileViewer([&shown](const QList<QUrl>& files) { shown = files; });
    model->addNow(urls({"a", "b", "c"}));
    const QList<FileItem> rows = model->items();
    model->setSelection({rows[2].id, rows[0].id});
    model->revealInFinder(rows[1].id);
    EXPECT_EQ(shown, urls({"b"}));
    model->revealInFinder(rows[2].id);
    EXPECT_EQ(shown, urls({"a", "c"}));
}

TEST_F(ModelTest, ChoosingFilesAddsWhatThePanelGives)
{
    write("picked.txt");
    auto model = makeModel();
    bool cancel = true;
    model->setOpenPanel([&]() -> std::optional<QList<QUrl>> {
        if (cancel)
            return std::nullopt;
        return urls({"picked.txt"});
    });
    model->chooseFiles();
    EXPECT_FALSE(model->scanning());
    cancel = false;
    model->chooseFiles();
    waitForScans(*model);
    EXPECT_EQ(names(*model), QStringList{"picked.txt"});
}

TEST_F(ModelTest, RecheckingFindsNamesThatAppearedOnDisk)
{
    auto model = makeModel();
    int previews = 0;
    QObject::connect(model.get(), &AppModel::previewChanged, [&previews] { ++previews; });
    model->recheckFolders();
    EXPECT_EQ(previews, 0) << "an empty list changes nothing";

    write("a.txt");
    model->addNow(urls({"a.txt"}));
    model->addRule(NumberRule{});
    EXPECT_EQ(model->problemCount(), 0);
    write("a-001.txt");
    EXPECT_EQ(model->problemCount(), 0) << "the disk is looked at only when asked";
    model->recheckFolders();
    EXPECT_EQ(model->preview().first().problem, Problem::exists());
    EXPECT_EQ(model->problemCount(), 1);
}

TEST_F(ModelTest, CountsOfChangesAndProblems)
{
    for (const char* name : {"photo.JPG", "keep.txt", "a.txt", "b.txt"})
        write(name);
    auto model = makeModel();
    model->addNow(urls({"photo.JPG", "keep.txt"}));
    model->addRule(ExtensionRule{});
    EXPECT_EQ(model->changeCount(), 1) << "a change of capitals counts";
    EXPECT_EQ(model->problemCount(), 0);
    model->addNow(urls({"a.txt", "b.txt"}));
    model->addRule(TemplateRule{QStringLiteral("same"), 1, 1, 3, false, DateSource::created, {}, true});
    EXPECT_EQ(model->problemCount(), 3) << "keep, a and b all become same.txt";
}

TEST_F(ModelTest, RulesAreAddedMovedAndRemoved)
{
    auto model = makeModel();
    model->addRule(CaseRule{});
    model->addRule(NumberRule{});
    model->addRule(AddRule{});
    const QList<Rule> rules = model->rules();
    ASSERT_EQ(rules.size(), 3);
    EXPECT_TRUE(rules.last().enabled);

    model->moveRule(rules[0].id, -1);
    model->moveRule(rules[2].id, 1);
    model->moveRule(QUuid::createUuid(), 1);
    EXPECT_EQ(model->rules(), rules);
    model->moveRule(rules[0].id, 1);
    EXPECT_EQ(model->rules()[1].id, rules[0].id);

    model->setCollapsed({rules[1].id, rules[2].id});
    model->removeRule(rules[1].id);
    EXPECT_EQ(model->rules().size(), 2);
    EXPECT_EQ(model->collapsed(), QSet<QUuid>{rules[2].id});
    EXPECT_EQ(RuleJson::decodeList(*defaults->data("rules")), model->rules());
}

TEST_F(ModelTest, SavingAPresetReplacesOneOfTheSameNameAndKeepsTheFileManagersOrder)
{
    auto model = makeModel();
    model->addRule(NumberRule{});
    model->savePreset("Batch 10");
    model->savePreset("batch 2");
    model->addRule(CaseRule{});
    model->savePreset("  BATCH 10\t");
    QStringList names;
    for (const Preset& preset : model->presets())
        names.append(preset.name);
    EXPECT_EQ(names, (QStringList{"batch 2", "BATCH 10", "Number in order", "Photos by date taken",
                                  "Tidy for the web"}));
    EXPECT_EQ(model->presets()[1].rules, model->rules());

    const auto stored = PresetStore(path("store/presets.json")).load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, model->presets());
}

TEST_F(ModelTest, APresetNeedsANameAndRules)
{
    auto model = makeModel();
    model->savePreset("Empty");
    EXPECT_EQ(model->presets().size(), 3);
    model->addRule(CaseRule{});
    model->savePreset(" \t ");
    EXPECT_EQ(model->presets().size(), 3);
    EXPECT_FALSE(QFile::exists(path("store/presets.json")));
}

TEST_F(ModelTest, ApplyingAPresetCopiesItsRulesWithFreshIds)
{
    auto model = makeModel();
    const Preset preset = model->presets().first();
    model->setCollapsed({QUuid::createUuid()});
    model->applyPreset(preset);
    const QList<Rule> first = model->rules();
    model->applyPreset(preset);
    const QList<Rule> second = model->rules();
    ASSERT_EQ(first.size(), preset.rules.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].kind, preset.rules[i].kind);
        EXPECT_NE(first[i].id, preset.rules[i].id);
        EXPECT_NE(first[i].id, second[i].id);
    }
    EXPECT_TRUE(model->collapsed().isEmpty());
}

TEST_F(ModelTest, DeletingAPresetSavesTheList)
{
    auto model = makeModel();
    const QUuid gone = model->presets()[1].id;
    model->deletePreset(gone);
    EXPECT_EQ(model->presets().size(), 2);
    const auto stored = PresetStore(path("store/presets.json")).load();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->size(), 2);
    model->deletePreset(QUuid::createUuid());
    EXPECT_EQ(model->presets().size(), 2);
}

TEST_F(ModelTest, AnUnreadablePresetsFileIsKeptAside)
{
    write("store/presets.json", "[{\"id\": oops");
    auto model = makeModel();
    EXPECT_EQ(model->presets().size(), 3);
    model->addRule(CaseRule{});
    model->savePreset("Mine");
    EXPECT_EQ(read(path("store/presets-unreadable.json")), "[{\"id\": oops");
    EXPECT_EQ(makeModel()->presets().size(), 4);
}
