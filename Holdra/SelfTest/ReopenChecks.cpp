/*
 * Fills a shelf with every kind of item these checks use, notes the list and the kept files, then
 * swaps the store for one opened on the same folder and compares. It next reads the saved JSON
 * directly, alters it to look like a later format and opens the shelf once more. The notes must be
 * taken after the refresh that marks the deleted file missing, and the file must be closed after
 * each use, since the same QFile is read and then rewritten.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Holdra::SelfTest {

// The list survives quitting: the same items in the same order, every field,
// the missing one still missing, the shelf's own files and pictures; the
// saved list is plain JSON, and a newer version's list still loads.
void reopen(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("persistence"));
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("r"));
    const QUrl photos = rig.folder(QStringLiteral("Photos"));
    const QUrl gone = rig.file(QStringLiteral("Gone.txt"), QStringLiteral("contents"));
    rig.store->addFiles({gone, report, photos});
    const QString snippet = QStringLiteral("A snippet\nwith a second line");
    rig.store->addText(snippet);
    rig.store->addLink(QUrl(QStringLiteral("https://example.com/docs")));
    rig.store->addImage(drawnPicture(30, 20, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.png")));
    // The file is deleted only after it was added, and refresh then lets the store notice. The
    // noted list therefore already has Gone.txt as missing, and the reopened store has to reach
    // the same answer by itself.
    QFile::remove(gone.toLocalFile());
    rig.store->refresh();
    const QList<ShelfItem> noted = rig.store->items();
    const QStringList keptBefore = rig.keptFiles();

    rig.store = rig.reopen();
    // Bound only after the swap, because a reference to the earlier store would dangle. For the
    // same reason the last check goes through rig.store: the second reopening destroys the store
    // this one refers to.
    ShelfStore& store = *rig.store;
    checks.check(QStringLiteral("quit and reopen: nothing was unreadable"), !store.foundUnreadable());
    checks.expect(QStringLiteral("quit and reopen: the same items in the same order"), idsOf(store.items()),
                  idsOf(noted));
    // Compares whole items, where the check before compared only ids and order; a failure here
    // alone points to a field that was lost or changed.
    checks.checkList(QStringLiteral("quit and reopen: every detail of every item is back"), store.items() == noted,
                     [&] { return rig.described(); });
    QStringList missing;
    for (const ShelfItem& item : store.items())
        if (item.missing)
            missing << item.name;
    checks.expect(QStringLiteral("quit and reopen: the missing one is still the only one missing"), missing,
                  QStringList{QStringLiteral("Gone.txt")});
    checks.expect(QStringLiteral("quit and reopen: the shelf's own files are all still there"), rig.keptFiles(),
                  keptBefore);
    const std::optional<ShelfItem> kept = rig.item(QStringLiteral("A snippet.txt"));
    const std::optional<QUrl> keptFile = kept ? store.url(kept->id) : std::nullopt;
    // Without a url the path is empty, and the check below tests keptFile first, so the file is
    // then not opened at all.
    QFile text(keptFile ? keptFile->toLocalFile() : QString());
    checks.check(QStringLiteral("quit and reopen: the snippet still reads the same"),
                 keptFile && text.open(QIODevice::ReadOnly) && QString::fromUtf8(text.readAll()) == snippet);
    bool pictures = true;
    // The missing item is left out, so nothing is claimed about its picture.
    for (const ShelfItem& item : store.items())
        if (!item.missing)
            pictures = pictures && !store.thumbnails().image(item.id).isNull();
    checks.check(QStringLiteral("quit and reopen: the pictures are still there"), pictures);

    QFile saved(rig.shelf + QStringLiteral("/items.json"));
    const QJsonDocument document =
        saved.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(saved.readAll()) : QJsonDocument();
    saved.close();
    QJsonObject top = document.object();
    QJsonArray items = top.value(QStringLiteral("items")).toArray();
    // all_of is true for an empty array, and toArray gives an empty one when "items" is absent or
    // of another type, so readable also asks isArray separately.
    const bool objects = std::all_of(items.begin(), items.end(), [](const QJsonValue& v) { return v.isObject(); });
    const bool readable = document.isObject() && top.value(QStringLiteral("items")).isArray() && objects;
    // JSON has a single number type, which Qt reports as a double, hence isDouble for a whole
    // number.
    checks.check(QStringLiteral("the saved list is plain JSON with a version"),
                 readable && top.value(QStringLiteral("version")).isDouble() &&
                     top.value(QStringLiteral("version")).toDouble() == 1 && items.size() == noted.size());
    checks.check(QStringLiteral("the saved list never records 'missing': that is looked up afresh"),
                 readable && std::none_of(items.begin(), items.end(), [](const QJsonValue& v) {
                     return v.toObject().contains(QStringLiteral("missing"));
                 }));
    // The rewriting below takes the first entry as an object, so it goes on only with a list of
    // the expected form.
    if (!readable)
        return;

    top.insert(QStringLiteral("version"), 99);
    top.insert(QStringLiteral("colour"), QStringLiteral("teal"));
    // Qt's JSON values are copies: the changed entry has to be put back into the array, and the
    // array back into the top object, or "pinned" would not reach the file.
    QJsonObject first = items.first().toObject();
    first.insert(QStringLiteral("pinned"), true);
    items[0] = first;
    top.insert(QStringLiteral("items"), items);
    // Truncate empties the file first, so no tail of the old list can follow the new JSON.
    if (saved.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        saved.write(QJsonDocument(top).toJson());
        saved.close();
    }
    rig.store = rig.reopen();
    // Only ids and order are compared: an unknown version, an unknown field at the top and one
    // inside an item must neither drop an item nor mark the list unreadable.
    checks.check(QStringLiteral("a list from a newer version, with extra fields, still loads"),
                 idsOf(rig.store->items()) == idsOf(noted) && !rig.store->foundUnreadable());
}

} // namespace Holdra::SelfTest
