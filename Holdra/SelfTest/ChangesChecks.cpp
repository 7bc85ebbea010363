/*
 * Runs a shelf store against real changes on disk and checks what it reports after looking again.
 * The first rig follows one item by its id through a rename, a move, a folder rename, a save and a
 * deletion; each step starts from the path the one before it left, so their order can't be
 * changed. A second rig checks which files disappear when items are removed, and a third opens a
 * shelf whose list is noise. Between a change and its check the store has to be refreshed, or its
 * list reopened.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Holdra::SelfTest {

// A shelved file is followed when it is renamed, moved, its folder renamed
// or an app saves over it, and shows where it used to be when it is gone;
// removing takes away only the shelf's own files; a damaged list is set aside.
void changes(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("bookmarks"));
    ShelfStore& store = *rig.store;
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("the report"));
    const QList<ShelfItem> added = store.addFiles({report});
    // If nothing was added, a fresh id stands in that matches no item: the lambdas below then give
    // "nil" and false, and the checks fail instead of the function reading an empty list.
    const QUuid id = added.isEmpty() ? QUuid::createUuid() : added.first().id;
    const auto path = [&] {
        const std::optional<ShelfItem> item = store.item(id);
        return item ? item->path : QStringLiteral("nil");
    };
    // Asks three things at once: the item is still on the shelf, it isn't marked missing, and its
    // URL is the new place. The item is looked up anew on every call, since a refresh may have
    // changed it.
    const auto foundAt = [&](const QString& where) {
        const std::optional<ShelfItem> item = store.item(id);
        return item && !item->missing && same(store.url(id), QUrl::fromLocalFile(where));
    };

    const QString renamed = rig.desk + QStringLiteral("/Report (final).pdf");
    QFile::rename(report.toLocalFile(), renamed);
    // Here the return value of refresh() is itself under test: it must be true when something on
    // the shelf has changed.
    checks.check(QStringLiteral("rename: looking again notices"), store.refresh());
    checks.check(QStringLiteral("rename: the file is still found, not missing"), foundAt(renamed), path);

    // The folder has to exist before the rename below, which doesn't create directories.
    rig.folder(QStringLiteral("Archive"));
    const QString archived = rig.desk + QStringLiteral("/Archive/Report (final).pdf");
    QFile::rename(renamed, archived);
    store.refresh();
    checks.check(QStringLiteral("move to another folder: still found"), foundAt(archived), path);

    // Only the parent's name changes this time; the file keeps its own name, yet its old full path
    // no longer leads anywhere.
    QDir().rename(rig.desk + QStringLiteral("/Archive"), rig.desk + QStringLiteral("/Archive 2024"));
    const QString inRenamed = rig.desk + QStringLiteral("/Archive 2024/Report (final).pdf");
    store.refresh();
    checks.check(QStringLiteral("the folder it is in is renamed: still found"), foundAt(inRenamed), path);

    {
        // QSaveFile writes a temporary file and renames it over the target on commit, so the path
        // stays the same while the file behind it is a new one. Following the file by its identity
        // alone would lose it here.
        QSaveFile over(inRenamed);
        if (over.open(QIODevice::WriteOnly)) {
            over.write("saved again");
            over.commit();
        }
    }
    store.refresh();
    checks.check(QStringLiteral("saved over by an app: still found"), foundAt(inRenamed), path);

    QFile::remove(inRenamed);
    store.refresh();
    const std::optional<ShelfItem> gone = store.item(id);
    checks.check(QStringLiteral("delete: the item is marked missing"), gone && gone->missing);
    // The folder named is the last one the item was followed to. It was shelved from the desk
    // folder, so "Archive 2024" also shows that the stored path kept up with the moves.
    const QString subtitle = gone ? gone->subtitle() : QStringLiteral("nil");
    checks.expect(QStringLiteral("delete: it says where the file used to be"), subtitle,
                  QStringLiteral("Missing · was in Archive 2024"));
    checks.check(QStringLiteral("delete: a missing item can't be dragged anywhere"),
                 store.dragOperations({id}).isEmpty(),
                 [&] { return Checks::gotWanted(store.dragOperations({id}).described(), QStringLiteral("none (0)")); });

    // Three paths must count as Trash: one in the home folder, one in the data folder and one on
    // another volume. "Trash talk" merely begins with the word and must not.
    const QString home = QStringLiteral("/home/someone");
    const QString dataHome = Platform::Paths::dataHome();
    const bool trashNames = FileLookups::isInTrash(home + QStringLiteral("/.Trash/a.txt")) &&
                            FileLookups::isInTrash(dataHome + QStringLiteral("/Trash/files/a.txt")) &&
                            FileLookups::isInTrash(QStringLiteral("/media/disk/.Trash-1000/files/a.txt")) &&
                            !FileLookups::isInTrash(home + QStringLiteral("/Trash talk/a.txt"));
    checks.check(QStringLiteral("Trash folders are recognised by name"), trashNames);
    store.remove({id}, false);
    checks.check(QStringLiteral("a missing item can be removed"), store.items().isEmpty());

    // A rig of its own, so that the lists of kept files and folders below can be expected to be
    // completely empty.
    Rig removal(folder, QStringLiteral("removal"));
    const std::optional<ShelfItem> snippet = removal.store->addText(QStringLiteral("A snippet"));
    const QUrl mine = removal.file(QStringLiteral("Mine.txt"), QStringLiteral("keep me"));
    removal.store->addFiles({mine});
    if (snippet) {
        removal.store->remove({snippet->id}, false);
        checks.check(QStringLiteral("remove a snippet: its file, which the shelf wrote, goes with it"),
                     !QFileInfo::exists(snippet->path));
        checks.checkList(QStringLiteral("remove a snippet: its folder goes too, leaving nothing behind"),
                         removal.keptFiles().isEmpty() && removal.keptFolders().isEmpty(),
                         [&] { return removal.keptFiles() + removal.keptFolders(); });
    } else {
        // Without a snippet the check is still made under its usual name, so the run shows a
        // failure and not a gap.
        checks.check(QStringLiteral("remove a snippet: its file, which the shelf wrote, goes with it"), false,
                     [] { return QStringLiteral("add returned nil"); });
    }
    removal.store->remove({removal.id(QStringLiteral("Mine.txt"))}, false);
    QFile mineFile(mine.toLocalFile());
    // Existence alone wouldn't do: the file must open and still hold the bytes written to it.
    checks.check(QStringLiteral("remove a file: the file itself is still there, unchanged"),
                 mineFile.open(QIODevice::ReadOnly) && mineFile.readAll() == "keep me");

    Rig corrupt(folder, QStringLiteral("corrupt"));
    QDir().mkpath(corrupt.shelf);
    const QByteArray noise("\x00\xff\x13{[ not a list", 20);
    {
        // The inner block closes the file, which flushes it, before the store is opened on it.
        QFile list(corrupt.shelf + QStringLiteral("/items.json"));
        if (list.open(QIODevice::WriteOnly))
            list.write(noise);
    }
    const std::unique_ptr<ShelfStore> reopened = corrupt.reopen();
    checks.check(QStringLiteral("corrupt list (binary noise): opens empty without crashing"), reopened->items().isEmpty());
    QFile aside(corrupt.shelf + QStringLiteral("/items-unreadable.json"));
    checks.check(QStringLiteral("corrupt list: the unreadable file is put aside, not written over"),
                 aside.open(QIODevice::ReadOnly) && aside.readAll() == noise);
}

} // namespace Holdra::SelfTest
