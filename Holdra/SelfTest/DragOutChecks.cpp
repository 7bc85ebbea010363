#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace Holdra::SelfTest {
namespace {

// What the panel does when a drag of items off the shelf ends: with
// "remove after dragging out" on and something done with them, they leave
// the shelf (their files stay for the taker); then it always looks again.
void dragEnded(ShelfStore& store, const QList<QUuid>& ids, DragOperations done, bool removeAfterDrag)
{
    // An empty set of operations means the drag was cancelled, and then the items stay even with
    // the option on. The true passed to remove() leaves the shelf's own files on disk.
    if (!done.isEmpty() && removeAfterDrag)
        store.remove(QSet<QUuid>(ids.begin(), ids.end()), true);
    store.refresh();
}

QString operationsText(DragOperations operations) { return operations.described(); }

} // namespace

// What a drag off the shelf may do (the user's files as files do, the
// shelf's own snippets only copied, nothing ever deleted) and what stays on
// the shelf when it ends.
void dragOut(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("dragout"));
    // This reference is good only until rig.store is replaced by a reopened store; from there on
    // the code goes through rig.store.
    ShelfStore& store = *rig.store;
    const QUrl a = rig.file(QStringLiteral("A.txt"), QStringLiteral("a"));
    const QUrl b = rig.file(QStringLiteral("B.txt"), QStringLiteral("b"));
    const QUrl c = rig.file(QStringLiteral("C.txt"), QStringLiteral("c"));
    store.addFiles({a, b, c});
    const std::optional<ShelfItem> snippet = store.addText(QStringLiteral("A snippet"));

    // The full set for the user's own files. Comparisons with it are exact, so an operation too
    // many fails as well as one too few.
    const DragOperations files{DragOperations::copy | DragOperations::link | DragOperations::generic |
                               DragOperations::move};
    const DragOperations copyOnly{DragOperations::copy};
    const auto expectOperations = [&](const QString& name, const QList<QUuid>& ids, DragOperations wanted) {
        const DragOperations got = store.dragOperations(ids);
        checks.check(name, got == wanted,
                     [&] { return Checks::gotWanted(operationsText(got), operationsText(wanted)); });
    };
    const QUuid idA = rig.id(QStringLiteral("A.txt"));
    // The snippet was added as bare text, but on the shelf it goes by the name of its file, hence
    // the ".txt".
    const QUuid idSnippet = rig.id(QStringLiteral("A snippet.txt"));
    expectOperations(QStringLiteral("drag: one of the user's files may be copied, moved or linked, as the destination chooses"),
                     {idA}, files);
    QList<QUuid> everything;
    for (const ShelfItem& item : store.items())
        everything << item.id;
    const DragOperations all = store.dragOperations(everything);
    // Tests the one delete bit in the answer for all four items together, whatever else is
    // allowed.
    checks.check(QStringLiteral("drag: nothing may ever be deleted by a drag (the Trash refuses)"),
                 !(all.raw & DragOperations::deleteOp));
    expectOperations(QStringLiteral("drag: a snippet of the shelf's own may only be copied"), {idSnippet}, copyOnly);
    // One of the user's files among the ids is enough to widen the answer from copy alone to the
    // full set.
    expectOperations(QStringLiteral("drag: a snippet together with a file goes as files do"),
                     {idSnippet, rig.id(QStringLiteral("B.txt"))}, files);
    expectOperations(QStringLiteral("drag: nothing dragged, nothing allowed"), {}, DragOperations{});
    expectOperations(QStringLiteral("drag: an id that isn't on the shelf allows nothing"), {QUuid::createUuid()},
                     DragOperations{});

    // Three files and a snippet make 4. The count must hold here with the option off, and again
    // below with it on but nothing done.
    dragEnded(store, {idA}, copyOnly, false);
    checks.expect(QStringLiteral("remove after dragging out, off: the item stays"), store.items().size(), 4);
    dragEnded(store, {idA}, DragOperations{}, true);
    checks.expect(QStringLiteral("remove after dragging out, on: a cancelled drag removes nothing"),
                  store.items().size(), 4);
    dragEnded(store, {idA}, copyOnly, true);
    checks.check(QStringLiteral("remove after dragging out, on: a drop removes the item"),
                 !rig.item(QStringLiteral("A.txt")) && store.items().size() == 3);
    checks.expect(QStringLiteral("…and never the file"), readText(a.toLocalFile()),
                  std::optional<QString>(QStringLiteral("a")));
    // Two ids in one call: both must go, which leaves the snippet as the last item.
    dragEnded(store, {rig.id(QStringLiteral("B.txt")), rig.id(QStringLiteral("C.txt"))}, copyOnly, true);
    checks.expect(QStringLiteral("…several dragged together all go"), rig.names(),
                  QStringList{QStringLiteral("A snippet.txt")});
    checks.check(QStringLiteral("…and their files stay"),
                 readText(b.toLocalFile()) == QStringLiteral("b") && readText(c.toLocalFile()) == QStringLiteral("c"));

    // Asked for before the drag ends, because the store can't give a URL for an item that has left
    // the shelf.
    const std::optional<QUrl> snippetFile = snippet ? store.url(snippet->id) : std::nullopt;
    dragEnded(store, {idSnippet}, copyOnly, true);
    checks.check(QStringLiteral("a snippet dragged out leaves the shelf"), store.items().isEmpty());
    // The item is gone but its file is not: an app may still be reading what it was handed, so
    // deletion waits for the next start.
    checks.check(QStringLiteral("…its file is left for the app that took it to finish reading"),
                 snippetFile && QFileInfo::exists(snippetFile->toLocalFile()));
    // Opening a store tidies away the shelf's own files that no item in the list refers to, and
    // the snippet's file is now one of them.
    rig.store = rig.reopen();
    checks.checkList(QStringLiteral("…and is tidied away the next time the shelf starts"),
                     snippetFile && !QFileInfo::exists(snippetFile->toLocalFile()) && rig.keptFolders().isEmpty(),
                     [&] { return rig.keptFolders(); });

    const QUrl d = rig.file(QStringLiteral("D.txt"), QStringLiteral("d"));
    rig.store->addFiles({d});
    const QUrl elsewhere = rig.folder(QStringLiteral("Elsewhere"));
    const QString moved = elsewhere.toLocalFile() + QStringLiteral("D.txt");
    // Plays the part of a destination that chose to move the file. The option is off below, so the
    // item stays and the refresh has to find the file in its new place.
    QFile::rename(d.toLocalFile(), moved);
    dragEnded(*rig.store, {rig.id(QStringLiteral("D.txt"))}, files, false);
    const std::optional<ShelfItem> dItem = rig.item(QStringLiteral("D.txt"));
    checks.check(QStringLiteral("a file the destination moved is found where it went"),
                 same(rig.store->url(rig.id(QStringLiteral("D.txt"))), QUrl::fromLocalFile(moved)) && dItem &&
                     !dItem->missing);

    const std::optional<ShelfItem> was = rig.store->addText(QStringLiteral("Was a snippet"));
    const std::optional<QUrl> wasFile = was ? rig.store->url(was->id) : std::nullopt;
    if (wasFile) {
        // Takes the snippet's file out of the shelf's folder. The answer must follow where the
        // file is now and not how the item began: copy alone before, the full set after the
        // refresh.
        QFile::rename(wasFile->toLocalFile(), rig.desk + QStringLiteral("/Was a snippet.txt"));
        rig.store->refresh();
        const DragOperations got = rig.store->dragOperations({was->id});
        checks.check(QStringLiteral("a snippet moved out of the shelf's folder drags as the user's files do"),
                     got == files, [&] { return Checks::gotWanted(operationsText(got), operationsText(files)); });
    }
}

} // namespace Holdra::SelfTest
