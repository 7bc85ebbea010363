/*
 * Follows one shelved file through a chain of changes made directly on disk, asking the store to
 * look again with refresh() after each and then checking where the item points. Every stage starts
 * from the path the previous one left behind, so the stages can't be reordered or dropped singly.
 * Twice the store is reopened, to show that the state comes back from what was saved and not from
 * memory. The file's item is then removed, and a text snippet goes through its own loss and
 * replacement on the emptied shelf.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/ShelfFile.h"
#include "Platform/Files/Paths.h"
#include "Platform/Files/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Holdra::SelfTest {
namespace {

// Changes a file's content in one of two ways: by putting a new file in its place, or by rewriting
// the path directly. The difference matters to a bookmark, because after a replacement the path is
// the same but the file behind it is another one.
void writeOver(const QString& path, const QByteArray& bytes, bool atomically)
{
    if (atomically) {
        // As an app saves a document: a new file takes the old one's place.
        // The checks after it find a failure: the file still holds the old bytes.
        Platform::SavedFile::write(path, bytes);
        return;
    }
    // Opening for writing alone empties an existing file or creates an absent one, which is how
    // the deleted report is put back later.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

// A user's file is held by a bookmark that survives saving; renames, moves,
// a renamed folder and an app saving over it are followed; a deleted file
// stays as a missing item that says where it was; a file in a bin is missing;
// a snippet whose file went is missing, until the same text comes again.
void bookmarks(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("bookmarks"));
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("the report"));
    rig.store->addFiles({report});
    // If the add failed, a random id stands in; it matches no item, so the lookups come back empty
    // and the checks fail without touching an empty list.
    const QUuid id = rig.store->items().isEmpty() ? QUuid::createUuid() : rig.store->items().first().id;
    // Supplies the detail text for failed checks. It captures the rig by reference, as the two
    // helpers below do, so after rig.store is replaced they all ask the reopened store.
    const auto path = [&] {
        const std::optional<ShelfItem> item = rig.store->item(id);
        return item ? item->path : QStringLiteral("nil");
    };
    // Demands three things together: the item exists, it is not marked missing, and the store's
    // URL leads to the expected place. A stale path therefore fails even when the item looks
    // healthy.
    const auto foundAt = [&](const QString& where) {
        const std::optional<ShelfItem> item = rig.store->item(id);
        return item && !item->missing && same(rig.store->url(id), QUrl::fromLocalFile(where));
    };
    // False as well when the item has left the shelf, so losing it altogether can't pass for
    // marking it missing.
    const auto missing = [&] {
        const std::optional<ShelfItem> item = rig.store->item(id);
        return item && item->missing;
    };

    const std::optional<ShelfItem> shelved = rig.store->item(id);
    ShelfFile file;
    if (shelved)
        file.items = {*shelved};
    // Encodes and decodes a one-item list in memory, apart from the store's own saving.
    const std::optional<ShelfFile> decoded = ShelfFile::decoded(file.encoded());
    // Reports under the same check name as the normal branch, so the failure is recorded either
    // way, and first() below is reached with exactly one item.
    if (!shelved || !decoded || decoded->items.size() != 1) {
        checks.check(QStringLiteral("bookmark: survives being saved and read back"), false,
                     [] { return QStringLiteral("couldn't encode or decode"); });
    } else {
        const ShelfItem back = decoded->items.first();
        checks.check(QStringLiteral("bookmark: survives being saved and read back"), back == *shelved);
        // Resolves from the decoded bytes, without going through the store, so what the store
        // remembers can't help find the file.
        const std::optional<FileBookmark::Found> found = FileBookmark::resolve(back.bookmark, {rig.desk});
        checks.check(QStringLiteral("bookmark: read back, it still finds the file"),
                     found && same(QUrl::fromLocalFile(found->path), report),
                     [&] { return found ? found->path : QStringLiteral("nil"); });
    }
    // The baseline for the refresh results below: false while nothing has moved, so the true after
    // the rename is due to the rename.
    checks.check(QStringLiteral("nothing changed: looking again reports no change"), !rig.store->refresh());

    const QString renamed = rig.desk + QStringLiteral("/Report (final).pdf");
    QFile::rename(report.toLocalFile(), renamed);
    checks.check(QStringLiteral("rename: looking again notices"), rig.store->refresh());
    checks.check(QStringLiteral("rename: the file is still found, not missing"), foundAt(renamed), path);
    const std::optional<ShelfItem> afterRename = rig.store->item(id);
    checks.expect(QStringLiteral("rename: the item takes the new name"),
                  afterRename ? std::optional<QString>(afterRename->name) : std::nullopt,
                  std::optional<QString>(QStringLiteral("Report (final).pdf")));
    checks.expect(QStringLiteral("rename: the file is untouched"), readText(renamed),
                  std::optional<QString>(QStringLiteral("the report")));
    // No file changes between the last refresh and this reopening, so finding the new name shows
    // that the followed path was saved.
    rig.store = rig.reopen();
    checks.check(QStringLiteral("rename: the new place is what is remembered"), foundAt(renamed));

    rig.folder(QStringLiteral("Archive"));
    const QString archived = rig.desk + QStringLiteral("/Archive/Report (final).pdf");
    QFile::rename(renamed, archived);
    rig.store->refresh();
    checks.check(QStringLiteral("move to another folder: still found"), foundAt(archived), path);

    // Just the parent directory is renamed. The file is not touched, yet its full path changes, so
    // a remembered path alone would no longer lead to it.
    QDir().rename(rig.desk + QStringLiteral("/Archive"), rig.desk + QStringLiteral("/Archive 2024"));
    const QString inRenamed = rig.desk + QStringLiteral("/Archive 2024/Report (final).pdf");
    rig.store->refresh();
    checks.check(QStringLiteral("the folder it is in is renamed: still found"), foundAt(inRenamed), path);
    // The inner path() strips the file name and fileName() then takes the last part, so
    // ".../Archive 2024/Report (final).pdf" yields "Archive 2024".
    const std::optional<ShelfItem> inFolder = rig.store->item(id);
    checks.expect(QStringLiteral("…and the item knows which folder it is in now"),
                  inFolder ? std::optional<QString>(QFileInfo(QFileInfo(inFolder->path).path()).fileName())
                           : std::nullopt,
                  std::optional<QString>(QStringLiteral("Archive 2024")));

    // The reverse of the renames: the path holds still while a new file takes it over. Recognising
    // the old file by identity alone would fail here.
    writeOver(inRenamed, "second draft", true);
    rig.store->refresh();
    checks.check(QStringLiteral("saved over by an app: still found"), foundAt(inRenamed), path);

    QFile::remove(inRenamed);
    checks.check(QStringLiteral("delete: looking again notices"), rig.store->refresh());
    checks.check(QStringLiteral("delete: the item is marked missing"), missing());
    // The item can still be looked up by id, but it yields no URL and drops out of the present
    // ids, which are what drags and previews work from.
    checks.check(QStringLiteral("delete: a missing item has no file to hand out"),
                 !rig.store->url(id) && rig.store->presentIDs().isEmpty());
    const DragOperations operations = rig.store->dragOperations({id});
    checks.check(QStringLiteral("delete: a missing item can't be dragged anywhere"), operations.isEmpty(),
                 [&] { return Checks::gotWanted(operations.described(), DragOperations{}.described()); });
    // The folder named is the last one the file was followed to, Archive 2024, not the Archive it
    // was first moved into.
    const std::optional<ShelfItem> gone = rig.store->item(id);
    checks.expect(QStringLiteral("delete: it says where the file used to be"),
                  gone ? std::optional<QString>(gone->subtitle()) : std::nullopt,
                  std::optional<QString>(QStringLiteral("Missing · was in Archive 2024")));
    checks.check(QStringLiteral("delete: the item stays on the shelf until it is removed"),
                 rig.store->items().size() == 1);
    rig.store = rig.reopen();
    checks.check(QStringLiteral("delete: still missing after starting again"),
                 missing() && rig.store->items().size() == 1);

    // Recovery needs no new add: the same item, under the same id, has to pick the file up again.
    // The text differs from both earlier drafts, so matching by content couldn't explain it.
    writeOver(inRenamed, "back again", false);
    rig.store->refresh();
    checks.check(QStringLiteral("put back where it was: found again"), foundAt(inRenamed));

    // Moved by a rename, just like the earlier moves that were followed, but here the destination
    // must make the item count as missing even though the file still exists.
    rig.folder(QStringLiteral(".Trash"));
    QFile::rename(inRenamed, rig.desk + QStringLiteral("/.Trash/Report (final).pdf"));
    rig.store->refresh();
    checks.check(QStringLiteral("moved to the Trash: counts as missing"), missing(), path);

    // The other system's bins by name, then this computer's: the data
    // home's "Trash" and a volume's ".Trash-<uid>".
    const std::pair<QString, bool> samples[] = {
        {QStringLiteral("/Users/someone/.Trash/a.txt"), true},
        {QStringLiteral("/Volumes/Disk/.Trashes/501/a.txt"), true},
        {QStringLiteral("/Users/someone/Trash talk/a.txt"), false},
        {QStringLiteral("/Users/someone/a.Trash"), false},
        {Platform::Paths::dataHome() + QStringLiteral("/Trash/files/a.txt"), true},
        {QStringLiteral("/media/disk/.Trash-1000/files/a.txt"), true},
        {QStringLiteral("/home/someone/Trash talk/a.txt"), false},
    };
    // The samples expected to be false contain the word too, as in "Trash talk" and "a.Trash", so
    // searching the path for "Trash" would not do. One flag covers all samples, and the first
    // wrong answer ends the loop.
    bool recognised = true;
    for (const auto& [sample, inBin] : samples) {
        if (FileLookups::isInTrash(sample) != inBin) {
            recognised = false;
            break;
        }
    }
    checks.check(QStringLiteral("Trash folders are recognised by name"), recognised);

    // Also clears the shelf for the snippet checks, whose final count of one relies on starting
    // from none.
    rig.store->remove({id}, false);
    checks.check(QStringLiteral("a missing item can be removed"), rig.store->items().isEmpty());

    const QString milk = QStringLiteral("Remember the milk");
    const std::optional<ShelfItem> snippet = rig.store->addText(milk);
    const std::optional<QUrl> snippetFile = snippet ? rig.store->url(snippet->id) : std::nullopt;
    // The remaining checks need the snippet's file, so the failure is recorded under the first
    // one's name and the rest are skipped.
    if (!snippetFile) {
        checks.check(QStringLiteral("a snippet whose file was deleted is missing too"), false,
                     [] { return QStringLiteral("couldn't add the snippet"); });
        return;
    }
    // Deleted behind the store's back; the item learns of it at the refresh.
    QFile::remove(snippetFile->toLocalFile());
    rig.store->refresh();
    const std::optional<ShelfItem> lost = rig.store->item(snippet->id);
    checks.check(QStringLiteral("a snippet whose file was deleted is missing too"), lost && lost->missing);
    // Unlike the report, a snippet gives no "was in" folder.
    checks.expect(QStringLiteral("…and says only that"), lost ? std::optional<QString>(lost->subtitle()) : std::nullopt,
                  std::optional<QString>(QStringLiteral("Missing")));
    // The same text has to give a new item with a new id and a readable file, while the missing
    // one goes: one item at the end, not two.
    const std::optional<ShelfItem> fresh = rig.store->addText(milk);
    const std::optional<QUrl> freshFile = fresh ? rig.store->url(fresh->id) : std::nullopt;
    checks.check(QStringLiteral("dropping the same text again replaces the missing one"),
                 rig.store->items().size() == 1 && fresh && fresh->id != snippet->id && !fresh->missing && freshFile &&
                     readText(freshFile->toLocalFile()) == milk);
}

} // namespace Holdra::SelfTest
