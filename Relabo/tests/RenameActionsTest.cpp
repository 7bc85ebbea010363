/*
 * Renames real files in a temporary folder through the model, then undoes it, and compares the
 * disk, the list, the banner and the stored batch. A file written without a text holds its own
 * name, so reading it back tells which file ended up under which name. A successful rename empties
 * the list and records its moves in lastBatch and in store/last-rename.json; undo uses that record
 * up. Models made in the same test share the store, so a second makeModel stands for a restart. A
 * refused rename or undo must leave the files, and whatever is needed to try again, as they were.
 */
#include "ModelFixture.h"

using namespace Relabo;
using RelaboTest::ModelTest;

namespace {

class RenameActionsTest : public ModelTest {
protected:
    // Three photos in a folder, listed in name order and numbered.
    std::unique_ptr<AppModel> threePhotos()
    {
        // Written and added as 3, 1, 2, so the numbers come out right only if they follow the
        // sorted list and not the order of adding.
        for (const char* name : {"IMG_3.jpg", "IMG_1.jpg", "IMG_2.jpg"})
            write(QStringLiteral("Photos/") + name);
        auto model = makeModel();
        model->addNow(urls({"Photos/IMG_3.jpg", "Photos/IMG_1.jpg", "Photos/IMG_2.jpg"}));
        // With these values IMG_1.jpg becomes Trip-001.jpg and IMG_3.jpg becomes Trip-003.jpg; the
        // extension is kept.
        model->addRule(TemplateRule{QStringLiteral("Trip-{n}"), 1, 1, 3, false, DateSource::created, {}, true});
        return model;
    }
};

} // namespace

// The plain successful case, checked in full: names, contents, emptied list, banner and undo
// record.
TEST_F(RenameActionsTest, ThreePhotosAreRenamedAsOneBatch)
{
    auto model = threePhotos();
    ASSERT_EQ(newNames(*model), (QStringList{"Trip-001.jpg", "Trip-002.jpg", "Trip-003.jpg"}));
    model->rename();
    EXPECT_EQ(listing("Photos"), (QStringList{"Trip-001.jpg", "Trip-002.jpg", "Trip-003.jpg"}));
    // The content is the old name, which proves that number 1 went to IMG_1 and not merely that
    // three new names exist.
    EXPECT_EQ(read(path("Photos/Trip-001.jpg")), "IMG_1.jpg");
    EXPECT_EQ(read(path("Photos/Trip-003.jpg")), "IMG_3.jpg");
    EXPECT_TRUE(model->items().isEmpty());
    EXPECT_TRUE(model->selection().isEmpty());
    EXPECT_EQ(model->banner(), Banner::success("Renamed 3 files."));
    ASSERT_TRUE(model->lastBatch().has_value());
    EXPECT_EQ(model->lastBatch()->moves.size(), 3);
    EXPECT_EQ(model->lastBatch()->moves.first(), (Move{path("Photos/IMG_1.jpg"), path("Photos/Trip-001.jpg")}));
    // A separate UndoStore reads the file from disk, so this shows that the batch was saved and
    // not only kept in memory.
    EXPECT_EQ(UndoStore{path("store/last-rename.json")}.load(), model->lastBatch());
}

// The rule turns a.TXT into a.txt and leaves b.txt alone. The unchanged file is neither counted in
// the banner nor recorded as a move, so undo will not touch it.
TEST_F(RenameActionsTest, OnlyChangedNamesAreMoved)
{
    write("a.TXT");
    write("b.txt");
    auto model = makeModel();
    model->addNow(urls({"a.TXT", "b.txt"}));
    model->addRule(ExtensionRule{});
    model->rename();
    EXPECT_EQ(model->banner(), Banner::success("Renamed 1 file."));
    EXPECT_EQ(model->lastBatch()->moves, (QList<Move>{{path("a.TXT"), path("a.txt")}}));
    // The store folder lies in the same root and so appears in the listing.
    EXPECT_EQ(listing(), (QStringList{"a.txt", "b.txt", "store"}));
}

// Each file takes a name that the other still holds when the rename begins, so plain moves one
// after the other would collide.
TEST_F(RenameActionsTest, ASwapOfNamesInTheList)
{
    write("p.txt");
    write("q.txt");
    auto model = makeModel();
    model->addNow(urls({"p.txt", "q.txt"}));
    model->addRule(ReplaceRule{"^p$|^q$", "x", true, true, false});
    // The rules run in order on each name. For p: TEMP, unchanged, q. For q: unchanged, p,
    // unchanged. Without the TEMP step the second rule would find no difference between the old p
    // and the new one.
    model->setRules({Rule::make(ReplaceRule{"p", "TEMP", false, true, false}),
                     Rule::make(ReplaceRule{"q", "p", false, true, false}),
                     Rule::make(ReplaceRule{"TEMP", "q", false, true, false})});
    ASSERT_EQ(newNames(*model), (QStringList{"q.txt", "p.txt"}));
    // A name held by a listed file that is itself moving away does not count as a clash.
    ASSERT_EQ(model->problemCount(), 0);
    model->rename();
    EXPECT_EQ(model->banner(), Banner::success("Renamed 2 files."));
    // Both names exist before and after, so only the contents can show that the swap took place,
    // and below that undo reversed it.
    EXPECT_EQ(read(path("p.txt")), "q.txt");
    EXPECT_EQ(read(path("q.txt")), "p.txt");
    model->undoLastRename();
    EXPECT_EQ(read(path("p.txt")), "p.txt");
    EXPECT_EQ(read(path("q.txt")), "q.txt");
}

// The clash is created after the preview was worked out, so rename has to look at the folder again
// before its first move. One taken name stops the whole batch, and the list stays for another try.
TEST_F(RenameActionsTest, AClashThatAppearedOnDiskStopsTheRename)
{
    auto model = threePhotos();
    write("Photos/Trip-002.jpg", "someone else");
    model->rename();
    EXPECT_EQ(model->banner(),
              Banner::failure("Nothing was renamed: the folder changed and some new names now clash."));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg", "Trip-002.jpg"}));
    EXPECT_EQ(model->items().size(), 3);
    EXPECT_EQ(model->lastBatch(), std::nullopt);
}

// These problems come from the rules and are known before rename is called, so the banner must
// give the reason and name a file. Blaming a changed folder would send the user looking in the
// wrong place.
TEST_F(RenameActionsTest, ARefusalForAnImpossibleNameSaysWhyNotThatTheFolderChanged)
{
    // The text in says is only the beginning of the reason, which is why it is compared with
    // startsWith. In the last case all three photos would be called same.jpg.
    const struct {
        const char* name;
        Rule rule;
        QString says;
    } cases[] = {
        {"a slash", Rule::make(AddRule{QStringLiteral("a/b "), Placement::prefix, 0}), "A name can't contain"},
        {"a leading dot", Rule::make(AddRule{QStringLiteral("."), Placement::prefix, 0}),
         "A name starting with a dot would hide the file"},
        {"one name for all", Rule::make(ReplaceRule{QStringLiteral("IMG_\\d"), QStringLiteral("same"), true, true, false}),
         "Another file in the list gets the same name"},
    };
    // Nothing is renamed in any round, so each one starts from the same three photos. setRules
    // replaces the numbering that threePhotos added.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = threePhotos();
        model->setRules({c.rule});
        // Makes sure the problem was already visible before the rename, since that is what
        // separates these cases from a clash found on disk.
        ASSERT_GE(model->problemCount(), 1);
        model->rename();
        ASSERT_TRUE(model->banner().has_value());
        EXPECT_EQ(model->banner()->kind, Banner::Kind::failure);
        EXPECT_TRUE(model->banner()->text.startsWith(QStringLiteral("Nothing was renamed. ") + c.says))
            << model->banner()->text.toStdString();
        EXPECT_FALSE(model->banner()->text.contains(QStringLiteral("folder changed")));
        EXPECT_TRUE(model->banner()->text.contains(QStringLiteral("IMG_"))) << "names a file";
        EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    }
}

// The missing file is the second of three. IMG_1.jpg comes before it and must still keep its name,
// so the check has to cover the whole batch before anything moves.
TEST_F(RenameActionsTest, AVanishedFileStopsTheRename)
{
    auto model = threePhotos();
    QFile::remove(path("Photos/IMG_2.jpg"));
    model->rename();
    ASSERT_TRUE(model->banner().has_value());
    EXPECT_EQ(model->banner()->kind, Banner::Kind::failure);
    EXPECT_EQ(model->banner()->text,
              QStringLiteral("Nothing was renamed. \u201CIMG_2.jpg\u201D is no longer there. It may have been moved or "
                             "renamed in the meantime."));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_3.jpg"}));
    EXPECT_EQ(model->items().size(), 3);
    EXPECT_EQ(model->lastBatch(), std::nullopt);
}

// Without a rule no name changes, and rename returns without a banner or a batch. The list also
// stays, unlike after a successful rename, which empties it.
TEST_F(RenameActionsTest, NothingToChangeDoesNothing)
{
    write("a.txt");
    auto model = makeModel();
    model->addNow(urls({"a.txt"}));
    model->rename();
    EXPECT_EQ(model->banner(), std::nullopt);
    EXPECT_EQ(model->lastBatch(), std::nullopt);
    EXPECT_EQ(model->items().size(), 1);
}

// While the model that renamed is still running, undo restores the very rows it had, ids included,
// instead of listing the files anew.
TEST_F(RenameActionsTest, UndoRightAfterBringsTheRowsBack)
{
    auto model = threePhotos();
    const QList<FileItem> before = model->items();
    model->rename();
    model->undoLastRename();
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    EXPECT_EQ(read(path("Photos/IMG_2.jpg")), "IMG_2.jpg");
    EXPECT_EQ(model->items(), before) << "the same rows, ids and order";
    EXPECT_EQ(model->banner(), Banner::success("Put back the old names of 3 files."));
    EXPECT_EQ(model->lastBatch(), std::nullopt);
    // The record goes away once it is used, or a restart would offer the same undo again.
    EXPECT_FALSE(QFile::exists(path("store/last-rename.json")));

    // With no batch left the second undo does nothing, so the banner from the first one is still
    // there.
    model->undoLastRename();
    EXPECT_EQ(model->banner(), Banner::success("Put back the old names of 3 files."));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
}

// The first model is a temporary that is gone at the end of its statement, so the second one can
// know of the rename only through the store.
TEST_F(RenameActionsTest, TheLastRenameCanBeUndoneAfterARestart)
{
    threePhotos()->rename();
    auto restarted = makeModel();
    ASSERT_TRUE(restarted->lastBatch().has_value());
    EXPECT_TRUE(restarted->items().isEmpty());
    restarted->undoLastRename();
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
    EXPECT_EQ(names(*restarted), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"})) << "rebuilt from the old paths";
    // A third model finds no batch, so the undo also cleared the record on disk.
    EXPECT_EQ(makeModel()->lastBatch(), std::nullopt);
}

// Trip becomes "Trip 2024" as one item. The setting is switched off before the undo, yet the row
// must come back as the folder that was renamed and not as the a.jpg inside it.
TEST_F(RenameActionsTest, AFolderRenamedBeforeARestartComesBackAsOneRow)
{
    write("Trip/a.jpg");
    auto model = makeModel();
    model->setFoldersAsItems(true);
    model->addNow(urls({"Trip"}));
    model->addRule(AddRule{" 2024", Placement::suffix, 0});
    model->rename();
    ASSERT_EQ(model->banner(), Banner::success("Renamed 1 file."));
    auto restarted = makeModel();
    restarted->setFoldersAsItems(false);
    restarted->undoLastRename();
    ASSERT_EQ(restarted->items().size(), 1);
    EXPECT_EQ(restarted->items().first().name, QStringLiteral("Trip"));
    EXPECT_TRUE(restarted->items().first().isDirectory);
}

// Here the list is not empty at the time of the undo: one renamed file was added again beside a
// file that was never renamed. Undo changes the name in the existing row and keeps its id, and
// does not bring back rows for the other two photos.
TEST_F(RenameActionsTest, UndoRenamesRowsListedAgainInPlace)
{
    auto model = threePhotos();
    model->rename();
    write("Photos/other.jpg");
    model->addNow(urls({"Photos/Trip-002.jpg", "Photos/other.jpg"}));
    ASSERT_EQ(names(*model), (QStringList{"other.jpg", "Trip-002.jpg"}));
    const QList<FileItem> listed = model->items();
    model->undoLastRename();
    ASSERT_EQ(model->items().size(), 2);
    EXPECT_EQ(model->items()[0], listed[0]) << "a row that was not renamed stays as it was";
    EXPECT_EQ(model->items()[1].id, listed[1].id);
    EXPECT_EQ(model->items()[1].name, QStringLiteral("IMG_2.jpg"));
    EXPECT_EQ(model->items()[1].directory, listed[1].directory);
    // In name order IMG_2.jpg would come before other.jpg, so this order shows that the rows kept
    // their places.
    EXPECT_EQ(names(*model), (QStringList{"other.jpg", "IMG_2.jpg"})) << "the list is not sorted again";
}

// The batch holds one move, that of the folder, while the listed row is a file inside it. Undo
// must change the row's directory from "Trip 2024" to "Trip", or the row would point to a path
// that no longer exists.
TEST_F(RenameActionsTest, UndoFollowsRowsIntoARenamedFolder)
{
    write("Trip/a.jpg");
    auto model = makeModel();
    model->setFoldersAsItems(true);
    model->addNow(urls({"Trip"}));
    model->addRule(AddRule{" 2024", Placement::suffix, 0});
    model->rename();
    model->setFoldersAsItems(false);
    model->addNow(urls({"Trip 2024/a.jpg"}));
    model->undoLastRename();
    ASSERT_EQ(model->items().size(), 1);
    EXPECT_EQ(model->items().first().directory, path("Trip"));
    EXPECT_EQ(model->items().first().name, QStringLiteral("a.jpg"));
    EXPECT_TRUE(QFile::exists(model->items().first().path()));
}

// One old name is occupied, so none of the three is put back. The batch stays in memory and on
// disk, and the same undo works once the newcomer is removed.
TEST_F(RenameActionsTest, UndoStopsWhenAnOldNameWasTaken)
{
    auto model = threePhotos();
    model->rename();
    write("Photos/IMG_1.jpg", "newcomer");
    // A copy taken before the attempt, to compare with what the model holds after the failure.
    const auto batch = model->lastBatch();
    model->undoLastRename();
    ASSERT_TRUE(model->banner().has_value());
    EXPECT_EQ(model->banner()->kind, Banner::Kind::failure);
    EXPECT_TRUE(model->banner()->text.startsWith("The old names couldn't be put back. There is already a file called "
                                                 "\u201CIMG_1.jpg\u201D"));
    EXPECT_EQ(model->lastBatch(), batch);
    EXPECT_TRUE(QFile::exists(path("store/last-rename.json")));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "Trip-001.jpg", "Trip-002.jpg", "Trip-003.jpg"}));

    QFile::remove(path("Photos/IMG_1.jpg"));
    model->undoLastRename();
    EXPECT_EQ(model->banner(), Banner::success("Put back the old names of 3 files."));
}

// IMG_1 and IMG_2 are moved, then IMG_3 fails. Going back works for IMG_2 but not for IMG_1, which
// leaves Trip-001.jpg beside two old names. The banner must admit this, and the batch must hold
// just that one move.
TEST_F(RenameActionsTest, ARenameThatCouldNotBeFullyPutBackSaysSoAndCanBeUndone)
{
    auto model = threePhotos();
    // The third step fails, and so does giving IMG_1.jpg its name back.
    bool renameFailed = false;
    // The step replaces the real move for the rename and for the later undo alike, so its
    // conditions have to tell the two apart.
    model->setRenameStep([&](const Move& step) -> std::optional<RenameError> {
        if (!renameFailed && step.from == path("Photos/IMG_3.jpg")) {
            renameFailed = true;
            return RenameError::failed(step.from, step.to, "Input/output error");
        }
        // During the rename no batch is recorded yet, so the move back to IMG_1.jpg fails. The
        // undo below makes the same move with a batch present, and it goes through.
        if (renameFailed && step.to == path("Photos/IMG_1.jpg") && step.from == path("Photos/Trip-001.jpg") &&
            model->lastBatch() == std::nullopt)
            return RenameError::failed(step.from, step.to, "Input/output error");
        return Renamer::move(step);
    });
    model->rename();
    ASSERT_TRUE(model->banner().has_value());
    EXPECT_EQ(model->banner()->kind, Banner::Kind::failure);
    EXPECT_FALSE(model->banner()->text.startsWith("Nothing was renamed"));
    EXPECT_TRUE(model->banner()->text.startsWith("The rename stopped part-way and some files kept new names. "));
    EXPECT_TRUE(model->banner()->text.contains("for 1 file, now at: " + path("Photos/Trip-001.jpg")));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_2.jpg", "IMG_3.jpg", "Trip-001.jpg"}));

    // Only the file still under its new name is recorded. Including the two that were put back
    // would make undo look for files that are not there.
    ASSERT_TRUE(model->lastBatch().has_value());
    EXPECT_EQ(model->lastBatch()->moves, (QList<Move>{{path("Photos/IMG_1.jpg"), path("Photos/Trip-001.jpg")}}));
    EXPECT_EQ(UndoStore{path("store/last-rename.json")}.load(), model->lastBatch());
    model->undoLastRename();
    EXPECT_EQ(model->banner(), Banner::success("Put back the old names of 1 file."));
    EXPECT_EQ(listing("Photos"), (QStringList{"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
}
