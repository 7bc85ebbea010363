#include "Holdra/Shelf/ShelfStore.h"

#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/ShelfFile.h"
#include "Platform/Files/Paths.h"
#include "ShelfWarnings.h"
#include "TestFiles.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/FilesStaySmall.h"
#include "TestSupport/NotAStore.h"
#include "ShelfLooks.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace Holdra;

namespace {

// A throw-away shelf folder and desk; the store is made (and made again, for
// a restart) on the shelf folder, and looks for moved files on the desk only.
class ShelfStoreTest : public ::testing::Test {
protected:
    void SetUp() override { restart(); }

    void restart()
    {
        store.reset();
        store = std::make_unique<ShelfStore>(shelf(), true);
        store->setUsualFolders({desk()});
    }

    QString shelf() const { return root.filePath("Shelf"); }
    QString desk() const { return root.filePath("Desk"); }
    QString onShelf(const QString& relative) const { return QDir(shelf()).filePath(relative); }
    QString onDesk(const QString& relative) const { return QDir(desk()).filePath(relative); }
    QUrl deskFile(const QString& relative, const QByteArray& bytes = "contents") const
    {
        EXPECT_TRUE(TestFiles::write(onDesk(relative), bytes));
        return QUrl::fromLocalFile(onDesk(relative));
    }
    QUrl deskFolder(const QString& relative) const
    {
        QDir().mkpath(onDesk(relative));
        return QUrl::fromLocalFile(onDesk(relative) + "/");
    }
    QByteArray savedList() const { return TestFiles::read(onShelf("items.json")); }
    QString thumbOf(const QUuid& id) const
    {
        return onShelf("Thumbs/" + id.toString(QUuid::WithoutBraces).toUpper() + ".png");
    }
    // A kept snippet made by the store itself.
    ShelfItem keptText(const QString& text)
    {
        const std::optional<ShelfItem> item = store->addText(text);
        EXPECT_TRUE(item);
        return item.value_or(ShelfItem());
    }
    QStringList names() const
    {
        QStringList list;
        for (const ShelfItem& item : store->items())
            list << item.name;
        return list;
    }

    QTemporaryDir root;
    std::unique_ptr<ShelfStore> store;
};

TEST_F(ShelfStoreTest, ANewShelfIsEmptyAndWritesNothing)
{
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_FALSE(store->foundUnreadable());
    EXPECT_FALSE(store->refresh());
    store->remove({QUuid::createUuid()}, false);
    store->clear();
    EXPECT_FALSE(QFileInfo::exists(shelf()));
}

TEST_F(ShelfStoreTest, AddingAFileKeepsAReferenceAndSavesAtOnce)
{
    const QUrl report = deskFile("Report.pdf", "%PDF-1.4 pretend");
    int told = 0;
    QObject::connect(store.get(), &ShelfStore::itemsChanged, [&] { ++told; });
    const QList<ShelfItem> added = store->addFiles({report});
    ASSERT_EQ(added.size(), 1);
    const ShelfItem& item = added.first();
    EXPECT_EQ(item.kind, ItemKind::file);
    EXPECT_EQ(item.name, "Report.pdf");
    EXPECT_EQ(item.detail, FileLookups::kindDescription(report.toLocalFile(), false));
    EXPECT_EQ(item.path, report.toLocalFile());
    EXPECT_FALSE(item.kept);
    EXPECT_TRUE(item.fingerprint.isEmpty());
    EXPECT_FALSE(item.bookmark.isEmpty());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(store->items(), added);
    EXPECT_TRUE(savedList().contains(item.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));
    EXPECT_TRUE(QFileInfo::exists(thumbOf(item.id)));
    EXPECT_EQ(TestFiles::read(report.toLocalFile()), "%PDF-1.4 pretend");
    EXPECT_FALSE(QFileInfo::exists(onShelf("Kept")));
}

TEST_F(ShelfStoreTest, AFolderIsAFolderItemAndItsInsideIsLeftAlone)
{
    deskFile("Project/inner.txt", "inside");
    const QList<ShelfItem> added = store->addFiles({deskFolder("Project")});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].kind, ItemKind::folder);
    EXPECT_EQ(added[0].detail, "Folder");
    EXPECT_EQ(added[0].name, "Project");
    EXPECT_EQ(TestFiles::entriesOf(onDesk("Project")), QStringList{"inner.txt"});
}

TEST_F(ShelfStoreTest, WhatCannotBeAddedIsPassedOver)
{
    EXPECT_TRUE(store->addFiles({}).isEmpty());
    EXPECT_TRUE(store->addFiles({QUrl::fromLocalFile(onDesk("nothing here.txt"))}).isEmpty());
    EXPECT_TRUE(store->addFiles({QUrl("https://example.com/a.txt")}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(shelf()));
}

TEST_F(ShelfStoreTest, SeveralFilesGoOnTopInTheOrderGiven)
{
    store->addFiles({deskFile("old.txt")});
    const QList<ShelfItem> added = store->addFiles({deskFile("b.txt"), deskFile("a.txt"), deskFile("c.txt")});
    ASSERT_EQ(added.size(), 3);
    EXPECT_EQ(names(), (QStringList{"b.txt", "a.txt", "c.txt", "old.txt"}));
    EXPECT_NE(added[0].id, added[1].id);
    EXPECT_NE(added[1].id, added[2].id);
}

TEST_F(ShelfStoreTest, OneFileIsOneItemHoweverItComes)
{
    const QUrl a = deskFile("Work/a.txt", "A");
    ASSERT_TRUE(QFile::link(a.toLocalFile(), onDesk("link to a")));
    ASSERT_EQ(::link(QFile::encodeName(a.toLocalFile()).constData(), QFile::encodeName(onDesk("second name")).constData()),
              0);
    struct Case {
        const char* how;
        QList<QUrl> drop;
    };
    const QList<Case> cases{
        {"twice in one drop", {a, a}},
        {"again", {a}},
        {"through ..", {QUrl::fromLocalFile(onDesk("Work/../Work/a.txt"))}},
        {"through a link", {QUrl::fromLocalFile(onDesk("link to a"))}},
        {"under a second name", {QUrl::fromLocalFile(onDesk("second name"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        store->addFiles(c.drop);
        EXPECT_EQ(store->items().size(), 1);
    }
    // A different file of the same name is a second item.
    store->addFiles({deskFile("Else/a.txt", "other")});
    EXPECT_EQ(store->items().size(), 2);
}

TEST_F(ShelfStoreTest, AFileRenamedSinceItWasShelvedIsStillOneItem)
{
    const QUrl a = deskFile("a.txt");
    store->addFiles({a});
    ASSERT_TRUE(QFile::rename(a.toLocalFile(), onDesk("renamed.txt")));
    EXPECT_TRUE(store->addFiles({QUrl::fromLocalFile(onDesk("renamed.txt"))}).isEmpty());
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_EQ(store->items()[0].name, "renamed.txt");
}

TEST_F(ShelfStoreTest, TheListSurvivesARestartFieldByField)
{
    store->addFiles({deskFile("one.txt"), deskFolder("Two")});
    keptText("Three little words");
    const QList<ShelfItem> before = store->items();
    restart();
    EXPECT_EQ(store->items(), before);
    EXPECT_FALSE(savedList().contains("missing"));
}

TEST_F(ShelfStoreTest, AMissingItemIsMissingAgainAfterARestart)
{
    const QUrl a = deskFile("a.txt");
    store->addFiles({a});
    ASSERT_TRUE(QFile::remove(a.toLocalFile()));
    EXPECT_TRUE(store->refresh());
    EXPECT_TRUE(store->items()[0].missing);
    restart();
    ASSERT_EQ(store->items().size(), 1);
    EXPECT_TRUE(store->items()[0].missing);
    EXPECT_TRUE(store->presentIDs().isEmpty());
    EXPECT_FALSE(store->url(store->items()[0].id));
}

TEST_F(ShelfStoreTest, RefreshFollowsARenameAndSavesIt)
{
    const QUrl a = deskFile("draft.txt");
    const QUuid id = store->addFiles({a}).first().id;
    ASSERT_TRUE(QFile::rename(a.toLocalFile(), onDesk("final.pdf")));
    EXPECT_TRUE(store->refresh());
    const ShelfItem item = *store->item(id);
    EXPECT_EQ(item.name, "final.pdf");
    EXPECT_EQ(item.path, onDesk("final.pdf"));
    EXPECT_EQ(item.detail, FileLookups::kindDescription(onDesk("final.pdf"), false));
    EXPECT_EQ(store->url(id), QUrl::fromLocalFile(onDesk("final.pdf")));
    restart();
    EXPECT_EQ(store->item(id)->path, onDesk("final.pdf"));
}

TEST_F(ShelfStoreTest, RefreshingAnUnchangedShelfChangesAndWritesNothing)
{
    store->addFiles({deskFile("a.txt"), deskFile("b.txt")});
    const QByteArray saved = savedList();
    ASSERT_TRUE(QFile::remove(onShelf("items.json")));
    EXPECT_FALSE(store->refresh());
    EXPECT_FALSE(QFileInfo::exists(onShelf("items.json")));
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), saved));

    // Going missing alone is not worth a write either: it is never stored.
    ASSERT_TRUE(QFile::remove(onDesk("b.txt")));
    ASSERT_TRUE(QFile::remove(onShelf("items.json")));
    EXPECT_TRUE(store->refresh());
    EXPECT_FALSE(QFileInfo::exists(onShelf("items.json")));
}

// --- an unreadable list ----------------------------------------------------------

TEST_F(ShelfStoreTest, AnUnreadableListIsSetAsideAndNeverWrittenOver)
{
    const ShelfItem kept = keptText("Keep me safe");
    const QByteArray garbage = "{ this is not JSON at all";
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), garbage));
    restart();
    EXPECT_TRUE(store->foundUnreadable());
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable.json")), garbage);
    EXPECT_FALSE(QFileInfo::exists(onShelf("items.json")));
    // The shelf's own files are not tidied on the strength of a list it could not read.
    EXPECT_EQ(TestFiles::read(kept.path), "Keep me safe");

    // It works on: a later change writes a good list and leaves the bad one aside.
    store->addFiles({deskFile("after.txt")});
    EXPECT_TRUE(ShelfFile::decoded(savedList()));
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable.json")), garbage);

    // A second unreadable list is the one set aside under the plain name;
    // the first moves on to a free number, so both copies are kept.
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), "second garbage"));
    restart();
    EXPECT_TRUE(store->foundUnreadable());
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable.json")), "second garbage");
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable 2.json")), garbage);
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), "third garbage"));
    restart();
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable.json")), "third garbage");
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable 3.json")), "second garbage");
    EXPECT_EQ(TestFiles::read(onShelf("items-unreadable 2.json")), garbage);
}

TEST_F(ShelfStoreTest, AListFromANewerVersionKeepsWhatItStoredThroughASave)
{
    const QUrl file = deskFile("newer.txt");
    store->addFiles({file});
    QJsonObject top = QJsonDocument::fromJson(savedList()).object();
    QJsonArray items = top.value("items").toArray();
    QJsonObject entry = items.first().toObject();
    entry.insert("colour", "teal");
    items[0] = entry;
    top.insert("items", items);
    top.insert("version", 3);
    top.insert("groups", QJsonArray{"work"});
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), QJsonDocument(top).toJson()));
    restart();
    ASSERT_EQ(store->items().size(), 1);
    store->addFiles({deskFile("another.txt")});
    const QJsonObject saved = QJsonDocument::fromJson(savedList()).object();
    EXPECT_EQ(saved.value("version").toInt(), 3);
    EXPECT_EQ(saved.value("groups").toArray(), QJsonArray{"work"});
    const QJsonArray list = saved.value("items").toArray();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].toObject().value("colour").toString(), "teal");
    EXPECT_FALSE(list[0].toObject().contains("colour"));
}

TEST_F(ShelfStoreTest, AnUnreadableListThatCannotBeSetAsideIsNeverOverwritten)
{
    const QByteArray garbage = "[\"a bare list is not a shelf\"]";
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"), garbage));
    // The shelf's folder takes no new names while the shelf starts.
    const QByteArray folder = QFile::encodeName(QFileInfo(onShelf("items.json")).absolutePath());
    {
        TestSupport::WithoutPermissionOverride asAUser;
        ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
        restart();
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
    EXPECT_TRUE(store->foundUnreadable());
    const QList<ShelfItem> added = store->addFiles({deskFile("a.txt")});
    EXPECT_EQ(added.size(), 1);  // the shelf still works, in memory
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_EQ(savedList(), garbage);
}

// Whatever stands at the list's path that is no list is never waited on (a
// hang fails the run by its time bound), is said once and set aside as an
// unreadable list is, and the shelf then saves as it should.
TEST_F(ShelfStoreTest, WhatIsNoListIsNeverWaitedOnSaidOnceAndSetAside)
{
    const struct {
        const char* name;
        std::function<bool(const QString&)> plant;
        std::function<bool(const QString&)> isAt;
    } cases[] = {
        {"a folder", [](const QString& at) { return QDir().mkpath(at + "/inside"); },
         [](const QString& at) { return QFileInfo::exists(at + "/inside"); }},
        {"a list we may not read",
         [](const QString& at) { return TestFiles::write(at, "{}") && ::chmod(QFile::encodeName(at).constData(), 0) == 0; },
         [](const QString& at) { return QFileInfo(at).isFile() && !QFileInfo(at).isSymLink() && QFileInfo(at).size() == 2; }},
        {TestSupport::NotAStore::pipe().name, [](const QString& at) { return TestSupport::NotAStore::pipe().plant(at); },
         [](const QString& at) { return TestSupport::NotAStore::pipe().isAt(at); }},
        {TestSupport::NotAStore::linkToZero().name,
         [](const QString& at) { return TestSupport::NotAStore::linkToZero().plant(at); },
         [](const QString& at) { return TestSupport::NotAStore::linkToZero().isAt(at); }},
        {TestSupport::NotAStore::tooBig().name, [](const QString& at) { return TestSupport::NotAStore::tooBig().plant(at); },
         [](const QString& at) { return TestSupport::NotAStore::tooBig().isAt(at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(shelf()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shelf()));
        ASSERT_TRUE(c.plant(onShelf("items.json")));
        const ShelfWarnings warnings;
        {
            TestSupport::WithoutPermissionOverride asAUser;
            restart();
        }
        EXPECT_TRUE(store->foundUnreadable());
        EXPECT_TRUE(store->items().isEmpty());
        EXPECT_TRUE(c.isAt(onShelf("items-unreadable.json")));
        store->addFiles({deskFile("after.txt")});
        store->addFiles({deskFile("later.txt")});
        const std::optional<ShelfFile> saved = ShelfFile::decoded(savedList());
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->items.size(), 2);
        EXPECT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
    }
}

TEST_F(ShelfStoreTest, AListThatCannotBeSetAsideIsSaidOnceNotAtEveryChange)
{
    ASSERT_TRUE(QDir().mkpath(onShelf("items.json")));
    const QByteArray folder = QFile::encodeName(shelf());
    const ShelfWarnings warnings;
    {
        TestSupport::WithoutPermissionOverride asAUser;
        ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
        restart();
        store->addFiles({deskFile("a.txt")});
        store->addFiles({deskFile("b.txt")});
        ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    }
    EXPECT_TRUE(store->foundUnreadable());
    EXPECT_EQ(store->items().size(), 2);
    EXPECT_TRUE(QFileInfo(onShelf("items.json")).isDir());
    EXPECT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
}

// A picture the shelf cannot write (a file where its folder goes, a folder
// it may not write in, a file that cannot grow) is refused and says why in
// the program's log, as the list's own failures do; nothing half-written is
// left in the shelf's folder.
TEST_F(ShelfStoreTest, APictureThatCannotBeKeptSaysWhy)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"));
    ASSERT_GT(png.size(), 16);
    const auto keptFolders = [this] {
        return QDir(onShelf("Kept")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    enum class Way { fileInTheWay, noRight, noRoom };
    const struct {
        const char* name;
        Way way;
        QString reason;
    } cases[] = {
        {"a file where the kept folder goes", Way::fileInTheWay, QStringLiteral("A folder on the way isn't there any more.")},
        {"a kept folder it may not write in", Way::noRight, QStringLiteral("You don't have permission to do that there.")},
        {"a file that cannot grow", Way::noRoom, QStringLiteral("The file is too large for that disk.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(shelf()).removeRecursively();
        restart();
        if (c.way == Way::fileInTheWay)
            ASSERT_TRUE(TestFiles::write(onShelf("Kept"), "in the way"));
        else
            ASSERT_TRUE(QDir().mkpath(onShelf("Kept")));
        const QByteArray kept = QFile::encodeName(onShelf("Kept"));
        const ShelfWarnings warnings;
        std::optional<ShelfItem> item;
        if (c.way == Way::noRight) {
            TestSupport::WithoutPermissionOverride asAUser;
            ASSERT_EQ(::chmod(kept.constData(), 0500), 0);
            item = store->addImage(png);
            ASSERT_EQ(::chmod(kept.constData(), 0700), 0);
        } else if (c.way == Way::noRoom) {
            const TestSupport::FilesStaySmall small;
            ASSERT_TRUE(small.set());
            item = store->addImage(png);
        } else {
            item = store->addImage(png);
        }
        EXPECT_FALSE(item.has_value());
        EXPECT_TRUE(store->items().isEmpty());
        ASSERT_EQ(shelfWarnings.size(), 1) << shelfWarnings.join(u'\n').toStdString();
        EXPECT_TRUE(shelfWarnings.first().endsWith(c.reason)) << shelfWarnings.first().toStdString();
        if (c.way == Way::fileInTheWay)
            EXPECT_EQ(TestFiles::read(onShelf("Kept")), "in the way");
        else
            EXPECT_TRUE(keptFolders().isEmpty()) << keptFolders().join(u' ').toStdString();
    }
}

TEST_F(ShelfStoreTest, ALinkInTheListsPlaceIsReplacedNeverWrittenThrough)
{
    store->addFiles({deskFile("a.txt")});
    const QByteArray theirs = savedList();
    const QString outside = root.filePath("Elsewhere/their-list.json");
    ASSERT_TRUE(TestFiles::write(outside, theirs));
    ASSERT_TRUE(QFile::remove(onShelf("items.json")));
    ASSERT_TRUE(QFile::link(outside, onShelf("items.json")));
    restart();
    EXPECT_EQ(names(), QStringList{"a.txt"});
    store->addFiles({deskFile("b.txt")});
    EXPECT_FALSE(QFileInfo(onShelf("items.json")).isSymLink());
    const std::optional<ShelfFile> saved = ShelfFile::decoded(savedList());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items.size(), 2);
    EXPECT_EQ(TestFiles::read(outside), theirs);
}

// --- tidying at start ------------------------------------------------------------

TEST_F(ShelfStoreTest, LeftOverKeptFoldersGoAtStartAndNothingElse)
{
    const ShelfItem kept = keptText("still on the shelf");
    const QString leftOver = onShelf("Kept/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(TestFiles::write(leftOver + "/old.txt", "old"));
    ASSERT_TRUE(TestFiles::write(onShelf("Kept/My notes/keep.txt"), "mine"));
    ASSERT_TRUE(TestFiles::write(onShelf("Kept/loose.txt"), "loose"));
    restart();
    EXPECT_FALSE(QFileInfo::exists(leftOver));
    EXPECT_TRUE(QFileInfo::exists(onShelf("Kept/My notes/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(onShelf("Kept/loose.txt")));
    EXPECT_EQ(TestFiles::read(kept.path), "still on the shelf");
}

TEST_F(ShelfStoreTest, WithoutASavedListNothingIsTidied)
{
    const QString leftOver = onShelf("Kept/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(TestFiles::write(leftOver + "/old.txt", "old"));
    restart();
    EXPECT_TRUE(QFileInfo::exists(leftOver + "/old.txt"));
}

TEST_F(ShelfStoreTest, KeptFilesOfEntriesThisVersionCannotReadSurviveStartsAndSaves)
{
    const QString future = onShelf("Kept/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(TestFiles::write(future + "/thing.holo", "from a newer version"));
    const QJsonObject entry{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                            {"kind", "hologram"},
                            {"path", future + "/thing.holo"},
                            {"kept", true}};
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"),
                                 QJsonDocument(QJsonObject{{"items", QJsonArray{entry}}, {"version", 2}}).toJson()));
    restart();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(future + "/thing.holo"));

    // A change saves the list; the entry goes with it and its file still stays.
    store->addFiles({deskFile("a.txt")});
    restart();
    EXPECT_TRUE(QFileInfo::exists(future + "/thing.holo"));
    EXPECT_TRUE(savedList().contains("hologram"));
}

TEST_F(ShelfStoreTest, AnEntryWhoseFolderCannotBeToldStopsTheTidying)
{
    const QString leftOver = onShelf("Kept/" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    ASSERT_TRUE(TestFiles::write(leftOver + "/maybe.txt", "maybe theirs"));
    const QJsonObject entry{{"id", "not-an-id"}, {"kind", "text"}};
    ASSERT_TRUE(TestFiles::write(onShelf("items.json"),
                                 QJsonDocument(QJsonObject{{"items", QJsonArray{entry}}, {"version", 1}}).toJson()));
    restart();
    EXPECT_TRUE(QFileInfo::exists(leftOver + "/maybe.txt"));
}

// --- removing --------------------------------------------------------------------

TEST_F(ShelfStoreTest, RemovingAUsersFileLeavesTheFileAndDropsItsPicture)
{
    const QUrl a = deskFile("a.txt", "precious");
    const ShelfItem item = store->addFiles({a}).first();
    ASSERT_TRUE(QFileInfo::exists(thumbOf(item.id)));
    store->remove({item.id}, false);
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(TestFiles::read(a.toLocalFile()), "precious");
    EXPECT_FALSE(QFileInfo::exists(thumbOf(item.id)));
    restart();
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(ShelfStoreTest, RemovingAKeptItemDeletesItsFileAndFolder)
{
    const ShelfItem item = keptText("gone soon");
    store->remove({item.id}, false);
    EXPECT_FALSE(QFileInfo::exists(item.path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(item.path).path()));
    EXPECT_TRUE(TestFiles::entriesOf(onShelf("Kept")).isEmpty());
}

TEST_F(ShelfStoreTest, RemovingSomethingNotThereChangesAndSavesNothing)
{
    store->addFiles({deskFile("a.txt")});
    ASSERT_TRUE(QFile::remove(onShelf("items.json")));
    store->remove({QUuid::createUuid()}, false);
    EXPECT_EQ(store->items().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(onShelf("items.json")));
}

TEST_F(ShelfStoreTest, RemovingSeveralLeavesTheRestInOrder)
{
    const QList<ShelfItem> added =
        store->addFiles({deskFile("1.txt"), deskFile("2.txt"), deskFile("3.txt"), deskFile("4.txt")});
    store->remove({added[1].id, added[3].id}, false);
    EXPECT_EQ(names(), (QStringList{"1.txt", "3.txt"}));
    restart();
    EXPECT_EQ(names(), (QStringList{"1.txt", "3.txt"}));
}

TEST_F(ShelfStoreTest, ItemsDraggedOutKeepTheirFilesUntilTheNextStart)
{
    const ShelfItem item = keptText("dragged out");
    store->addFiles({deskFile("stays.txt")});
    store->remove({item.id}, true);
    EXPECT_TRUE(QFileInfo::exists(item.path));
    restart();
    EXPECT_FALSE(QFileInfo::exists(item.path));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(item.path).path()));
}

TEST_F(ShelfStoreTest, ClearingEmptiesTheShelfAndLeavesTheUsersThings)
{
    const QUrl a = deskFile("a.txt", "A");
    deskFile("Folder/inside.txt", "I");
    const QUrl gone = deskFile("gone.txt");
    store->addFiles({a, deskFolder("Folder"), gone});
    const ShelfItem text = keptText("a snippet");
    const ShelfItem link = *store->addLink(QUrl("https://example.com/x"));
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));
    store->refresh();
    ASSERT_EQ(store->items().size(), 5);
    store->clear();
    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(TestFiles::read(a.toLocalFile()), "A");
    EXPECT_EQ(TestFiles::read(onDesk("Folder/inside.txt")), "I");
    EXPECT_FALSE(QFileInfo::exists(text.path));
    EXPECT_FALSE(QFileInfo::exists(link.path));
    EXPECT_TRUE(TestFiles::entriesOf(onShelf("Thumbs")).isEmpty());
    restart();
    EXPECT_TRUE(store->items().isEmpty());
}

TEST_F(ShelfStoreTest, AKeptFileMovedOutOfTheShelfIsFollowedAndNeverDeleted)
{
    const ShelfItem item = keptText("take me home");
    const QString outside = onDesk("take me home.txt");
    QDir().mkpath(desk());
    ASSERT_TRUE(QFile::rename(item.path, outside));
    store->refresh();
    EXPECT_EQ(store->item(item.id)->path, outside);
    EXPECT_TRUE(store->item(item.id)->kept);
    // Outside "Kept" it goes as files do.
    EXPECT_EQ(store->dragOperations({item.id}).raw, 23u);
    store->remove({item.id}, false);
    EXPECT_EQ(TestFiles::read(outside), "take me home");
}

// --- drags and places ------------------------------------------------------------

TEST_F(ShelfStoreTest, DragOperationsFollowWhoseFilesTheyAre)
{
    const ShelfItem user = store->addFiles({deskFile("a.txt")}).first();
    const ShelfItem snippet = keptText("mine");
    const ShelfItem gone = store->addFiles({deskFile("gone.txt")}).first();
    ASSERT_TRUE(QFile::remove(onDesk("gone.txt")));
    store->refresh();
    EXPECT_EQ(store->dragOperations({user.id}).raw, 23u);
    EXPECT_EQ(store->dragOperations({snippet.id}).raw, 1u);
    EXPECT_EQ(store->dragOperations({snippet.id, user.id}).raw, 23u);
    EXPECT_EQ(store->dragOperations({}).raw, 0u);
    EXPECT_EQ(store->dragOperations({QUuid::createUuid()}).raw, 0u);
    EXPECT_EQ(store->dragOperations({gone.id}).raw, 0u);
}

TEST_F(ShelfStoreTest, OnlyWhatLiesInsideAKeptFolderIsTheShelfsOwn)
{
    const ShelfItem item = keptText("inside");
    ASSERT_TRUE(TestFiles::write(onShelf("Kept-x/file.txt"), "look-alike"));
    ASSERT_TRUE(QFile::link(onShelf("Kept"), root.filePath("alias")));
    const QString folderName = QFileInfo(QFileInfo(item.path).path()).fileName();
    EXPECT_TRUE(store->isKept(QUrl::fromLocalFile(item.path)));
    EXPECT_TRUE(store->isKept(QUrl::fromLocalFile(root.filePath("alias/" + folderName + "/" + item.name))));
    EXPECT_FALSE(store->isKept(QUrl::fromLocalFile(onShelf("Kept"))));
    EXPECT_FALSE(store->isKept(QUrl::fromLocalFile(onShelf("Kept-x/file.txt"))));
    EXPECT_FALSE(store->isKept(QUrl("https://example.com/Kept/x")));
}

TEST_F(ShelfStoreTest, TheRunningShelfLivesInTheDataHome)
{
    EXPECT_EQ(ShelfStore::standardFolder(), Platform::Paths::dataHome() + "/Lumbet/Holdra");
}

} // namespace

TEST_F(ShelfStoreTest, MissingFilesAreLookedForOnAWorkerOncePerChangeOfTheirFolder)
{
    // A store as the program runs it, looking in the background.
    store = std::make_unique<ShelfStore>(shelf(), false);
    store->setUsualFolders({desk()});
    QList<QUrl> files;
    for (int i = 0; i < 100; ++i)
        files << deskFile(QStringLiteral("Gone/f%1.txt").arg(i));
    const QUuid movedId = store->addFiles({deskFile("Away/keep.txt")}).first().id;
    ASSERT_EQ(store->addFiles(files).size(), 100);
    for (const QUrl& file : std::as_const(files))
        ASSERT_TRUE(QFile::remove(file.toLocalFile()));
    ASSERT_TRUE(QDir().mkpath(onDesk("Elsewhere/Deep")));
    ASSERT_TRUE(QFile::rename(onDesk("Away/keep.txt"), onDesk("Elsewhere/Deep/keep.txt")));
    ASSERT_TRUE(QDir(onDesk("Away")).removeRecursively());

    const auto waitForLookups = [&] {
        QDeadlineTimer deadline(30000);
        while (store->lookingForAny() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !store->lookingForAny();
    };
    const auto looking = [&] {
        return std::count_if(store->items().begin(), store->items().end(), [](const ShelfItem& i) { return i.looking; });
    };

    // The refresh's look searches nothing: every item waits for its worker.
    EXPECT_TRUE(ShelfLooks::lookAgain(*store));
    EXPECT_EQ(looking(), 101);
    EXPECT_EQ(store->items()[0].subtitle(), QStringLiteral("Looking for it…"));
    EXPECT_TRUE(store->presentIDs().isEmpty()) << "a looked-for path is not handed out";

    ASSERT_TRUE(waitForLookups());
    EXPECT_EQ(looking(), 0);
    EXPECT_EQ(store->item(movedId)->path, onDesk("Elsewhere/Deep/keep.txt"));
    EXPECT_TRUE(store->item(movedId)->present());
    EXPECT_EQ(std::count_if(store->items().begin(), store->items().end(), [](const ShelfItem& i) { return i.missing; }),
              100);

    // Nothing changed where they were: no second search.
    EXPECT_FALSE(ShelfLooks::lookAgain(*store));
    EXPECT_FALSE(store->lookingForAny());
    EXPECT_EQ(looking(), 0);

    // Their folder changed: looked for once more.
    const QByteArray folder = QFile::encodeName(onDesk("Gone"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.constData(), &info), 0);
    const utimbuf later{info.st_atime, info.st_mtime + 10};
    ASSERT_EQ(::utime(folder.constData(), &later), 0);
    EXPECT_TRUE(ShelfLooks::lookAgain(*store));
    EXPECT_EQ(looking(), 100);
    ASSERT_TRUE(waitForLookups());
}
