/*
 * Takes one store through a growing scenario: empty, one file, a folder, a package, three
 * refusals, then three files in one drop. Each stage adds to what the earlier ones left, so
 * expected names and counts depend on the order of the steps. Results are checked both through the
 * store and on disk, where the list, the pictures and the user's originals can be read
 * independently. Lookups that may come back empty are held as optionals, so a failed add shows up
 * as failed checks instead of a crash.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Holdra::SelfTest {
namespace {

// Keeps order and repeats, so comparing the result also catches an item reported twice or out of
// place.
QStringList namesIn(const QList<ShelfItem>& items)
{
    QStringList names;
    for (const ShelfItem& item : items)
        names << item.name;
    return names;
}

} // namespace

// A new shelf is empty and writes nothing; a dropped file becomes one item
// that refers to the user's file, never a copy; folders, packages, refusals
// and the order of a drop.
void basics(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("files"));
    // This reference stays valid because rig.store is not replaced during these checks.
    ShelfStore& store = *rig.store;
    checks.check(QStringLiteral("a new shelf is empty"), store.items().isEmpty() && store.presentIDs().isEmpty());
    // Has to run before the first add, since adding a file saves the list at once.
    checks.check(QStringLiteral("an empty shelf writes nothing to disk"), !QFileInfo::exists(rig.shelf));

    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("pdf bytes"));
    const QList<ShelfItem> added = store.addFiles({report});
    checks.expect(QStringLiteral("file: adding one makes one item"), store.items().size(), 1);
    checks.expect(QStringLiteral("file: and says so"), namesIn(added), QStringList{QStringLiteral("Report.pdf")});
    // An owned copy, empty when the add failed; calling first() on an empty list is not allowed.
    // Being a copy, it also stays the report's item when later adds put others ahead of it.
    const std::optional<ShelfItem> first =
        store.items().isEmpty() ? std::nullopt : std::optional<ShelfItem>(store.items().first());
    checks.check(QStringLiteral("file: it is a file, shown under its full name"),
                 first && first->kind == ItemKind::file && first->name == u"Report.pdf" && first->title() == u"Report.pdf");
    checks.check(QStringLiteral("file: it is a reference, not a copy of the shelf's own"),
                 first && !first->kept && !first->missing && !first->bookmark.isEmpty());
    checks.check(QStringLiteral("file: its kind is said in words"), first && !first->detail.isEmpty(),
                 [] { return QStringLiteral("empty detail"); });
    checks.check(QStringLiteral("file: it points at the original"),
                 first && same(store.url(first->id), report));
    // Read back from the original path after the add. An empty optional compares unequal to the
    // text, so an unreadable file fails the check too.
    const std::optional<QString> reportText = readText(report.toLocalFile());
    checks.check(QStringLiteral("file: the original is untouched"), reportText == QStringLiteral("pdf bytes"),
                 [&] { return Checks::gotWanted(ToolKit::ValueText::of(reportText), QStringLiteral("pdf bytes")); });
    const QStringList kept = rig.keptFiles();
    checks.checkList(QStringLiteral("file: nothing of the user's is copied into the shelf's folder"), kept.isEmpty(),
                     [&] { return kept; });
    checks.check(QStringLiteral("file: the list is saved at once"),
                 QFileInfo::exists(rig.shelf + QStringLiteral("/items.json")));
    // The picture's file name is the item's id with .png, in Thumbs. Both the file and the image
    // handed out by the store are required, as either could be absent alone.
    checks.check(QStringLiteral("file: its picture is drawn and kept"),
                 first && QFileInfo::exists(rig.shelf + QStringLiteral("/Thumbs/") + ShelfItem::idText(first->id) +
                                            QStringLiteral(".png")) &&
                     !store.thumbnails().image(first->id).isNull());

    const QUrl invoices = rig.folder(QStringLiteral("Invoices"));
    const QString january = rig.file(QStringLiteral("January.txt"), QStringLiteral("one"), invoices.toLocalFile()).toLocalFile();
    store.addFiles({invoices});
    // The newest item sits at index 0. value(0) gives a default item when the list is empty, where
    // first() would be invalid.
    const ShelfItem top = store.items().value(0);
    checks.check(QStringLiteral("folder: adding one makes a folder item"),
                 top.kind == ItemKind::folder && top.detail == u"Folder" && top.name == u"Invoices");
    const std::optional<QString> januaryText = readText(january);
    checks.check(QStringLiteral("folder: what is inside it is left alone"), januaryText == QStringLiteral("one"),
                 [&] { return Checks::gotWanted(ToolKit::ValueText::of(januaryText), QStringLiteral("one")); });
    checks.expect(QStringLiteral("the newest thing is first"), rig.names(),
                  QStringList{QStringLiteral("Invoices"), QStringLiteral("Report.pdf")});

    // On disk this is a directory with a Contents folder inside, so a plain directory test would
    // call it a folder.
    const QUrl thing = rig.folder(QStringLiteral("Thing.app"));
    rig.folder(QStringLiteral("Contents"), thing.toLocalFile());
    store.addFiles({thing});
    const std::optional<ShelfItem> app = rig.item(QStringLiteral("Thing.app"));
    checks.check(QStringLiteral("a package (an app) counts as a file, not a folder"), app && app->kind == ItemKind::file,
                 [&] {
                     return Checks::gotWanted(app ? ItemKinds::raw(app->kind) : QStringLiteral("nil"),
                                              QStringLiteral("file"));
                 });

    // Baseline for the refusals that follow: three items by now, Report.pdf, Invoices and
    // Thing.app. The web address check looks just at the returned list, but the empty drop after
    // it compares with this same count, so an item slipped in by either would show.
    const qsizetype count = store.items().size();
    const QList<ShelfItem> nope = store.addFiles({QUrl::fromLocalFile(rig.desk + QStringLiteral("/Nope.txt"))});
    checks.check(QStringLiteral("a file that doesn't exist is refused"), nope.isEmpty() && store.items().size() == count);
    checks.check(QStringLiteral("a web address is not a file"),
                 store.addFiles({QUrl(QStringLiteral("https://example.com/a.txt"))}).isEmpty());
    checks.check(QStringLiteral("an empty drop adds nothing"),
                 store.addFiles({}).isEmpty() && store.items().size() == count);

    // One call with three files, not three calls. Since newer things go on top, separate adds
    // would end as Three, Two, One; a single drop has to go in as a block that keeps its own
    // order.
    store.addFiles({rig.file(QStringLiteral("One.txt"), QStringLiteral("contents")),
                    rig.file(QStringLiteral("Two.txt"), QStringLiteral("contents")),
                    rig.file(QStringLiteral("Three.txt"), QStringLiteral("contents"))});
    checks.expect(QStringLiteral("several files dropped together keep their order, at the top"), rig.names().mid(0, 3),
                  QStringList{QStringLiteral("One.txt"), QStringLiteral("Two.txt"), QStringLiteral("Three.txt")});
    // The set folds equal ids together while the list keeps them in shelf order. With six items,
    // two sharing an id would leave five in the set.
    QSet<QUuid> ids;
    QList<QUuid> all;
    for (const ShelfItem& item : store.items()) {
        ids.insert(item.id);
        all << item.id;
    }
    checks.check(QStringLiteral("every id is its own"), ids.size() == store.items().size(), [&] {
        return Checks::gotWanted(QString::number(ids.size()), QString::number(store.items().size()));
    });
    // Nothing is missing at this point, so the present ids must match the whole list, order
    // included.
    checks.check(QStringLiteral("everything present can be dragged or previewed"), store.presentIDs() == all);
}

} // namespace Holdra::SelfTest
