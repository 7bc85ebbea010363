/*
 * Fills a shelf with a file, a folder and a snippet, takes them off one by one, and after each
 * removal looks both at the store's list and at the disk. The shelf is reopened part way, so later
 * steps work on a store that read its list back. The order matters: the counts and exact lists
 * expected further down hold only because the earlier steps have taken their own items off again.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace Holdra::SelfTest {

// Taking things off the shelf: the user's files and folders stay exactly as
// they were, a snippet takes its file and folder with it, one moved out of
// the shelf's folder is the user's from then on; removal is saved at once.
void removal(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("removal"));
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("keep me"));
    const QUrl photos = rig.folder(QStringLiteral("Photos"));
    // Beach.jpg is written inside Photos and is not added itself, so it shows whether removing the
    // folder's item touches what the folder holds.
    const QUrl beach = rig.file(QStringLiteral("Beach.jpg"), QStringLiteral("sand"), photos.toLocalFile());
    rig.store->addFiles({report, photos});
    const std::optional<ShelfItem> snippet = rig.store->addText(QStringLiteral("A snippet"));

    // Ids are looked up by name, so the steps below don't depend on the order in which the store
    // lists its items.
    QHash<QString, QUuid> ids;
    for (const ShelfItem& item : rig.store->items())
        ids.insert(item.name, item.id);

    if (ids.contains(QStringLiteral("Report.pdf"))) {
        const QUuid id = ids.value(QStringLiteral("Report.pdf"));
        const QString picture = rig.shelf + QStringLiteral("/Thumbs/") + ShelfItem::idText(id) + QStringLiteral(".png");
        rig.store->remove({id}, false);
        // Three items went on, the file, the folder and the snippet, so two must be left.
        checks.check(QStringLiteral("remove a file: it leaves the shelf"),
                     !rig.store->item(id) && rig.store->items().size() == 2);
        checks.check(QStringLiteral("remove a file: the file itself is still there, unchanged"),
                     readText(report.toLocalFile()) == QStringLiteral("keep me"));
        checks.check(QStringLiteral("remove a file: its picture is thrown away"),
                     !QFileInfo::exists(picture) && rig.store->thumbnails().image(id).isNull());
    }
    if (ids.contains(QStringLiteral("Photos"))) {
        rig.store->remove({ids.value(QStringLiteral("Photos"))}, false);
        checks.check(QStringLiteral("remove a folder: the folder and what is in it are still there"),
                     QDir(photos.toLocalFile()).exists() && readText(beach.toLocalFile()) == QStringLiteral("sand"));
    }

    // The new store is built before the assignment destroys the old one, so the removals must
    // already be on disk by then; a store that saved only on closing would fail the next check.
    rig.store = rig.reopen();
    checks.expect(QStringLiteral("removal is remembered"), rig.names(), QStringList{QStringLiteral("A snippet.txt")});

    // The snippet's id was noted before the reopening and has to find the same item in the new
    // store.
    const std::optional<QUrl> snippetFile = snippet ? rig.store->url(snippet->id) : std::nullopt;
    if (snippetFile) {
        rig.store->remove({snippet->id}, false);
        checks.check(QStringLiteral("remove a snippet: its file, which the shelf wrote, goes with it"),
                     !QFileInfo::exists(snippetFile->toLocalFile()));
        // Report.pdf and Photos stayed on the desk, so the snippet's folder was the only thing to
        // expect under "Kept", which must now be empty.
        checks.checkList(QStringLiteral("remove a snippet: its folder goes too, leaving nothing behind"),
                         rig.keptFiles().isEmpty() && rig.keptFolders().isEmpty(), [&] { return rig.keptFolders(); });
    }

    const QList<ShelfItem> before = rig.store->items();
    rig.store->remove({QUuid::createUuid()}, false);
    checks.check(QStringLiteral("removing something that isn't there changes nothing"), rig.store->items() == before);

    const std::optional<ShelfItem> mine = rig.store->addText(QStringLiteral("Mine now"));
    const std::optional<QUrl> mineFile = mine ? rig.store->url(mine->id) : std::nullopt;
    if (mineFile) {
        const QString moved = rig.desk + QStringLiteral("/Mine now.txt");
        QFile::rename(mineFile->toLocalFile(), moved);
        // The rename happens behind the store's back, and refresh makes it look again. The new
        // place is on the desk, the one folder the rig lets it search for moved files.
        rig.store->refresh();
        checks.check(QStringLiteral("a snippet moved out of the shelf's folder is followed there"),
                     same(rig.store->url(mine->id), QUrl::fromLocalFile(moved)));
        rig.store->remove({mine->id}, false);
        checks.check(QStringLiteral("…and is never deleted when its item is removed"),
                     readText(moved) == QStringLiteral("Mine now"));
    }

    const std::optional<ShelfItem> first = rig.store->addText(QStringLiteral("First"));
    const std::optional<ShelfItem> second = rig.store->addText(QStringLiteral("Second"));
    const std::optional<ShelfItem> third = rig.store->addText(QStringLiteral("Third"));
    if (first && second && third) {
        // The earlier items are gone by now, so after two of these three are removed the third
        // must be the only name on the list, and its file the only one under "Kept". An id left
        // undeleted, or a file left behind, shows up in one of the two lists.
        rig.store->remove({first->id, second->id}, false);
        checks.checkList(QStringLiteral("removing several at once leaves the rest"),
                         rig.names() == QStringList{QStringLiteral("Third.txt")} &&
                             rig.keptFiles() == QStringList{ShelfItem::idText(third->id) + QStringLiteral("/Third.txt")},
                         [&] { return rig.keptFiles(); });
    }
}

} // namespace Holdra::SelfTest
