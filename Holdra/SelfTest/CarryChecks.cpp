/*
 * Shelves a file, a snippet, a link and a picture in a store of its own, asks each for its
 * pasteboard item and compares the types and strings offered with fixed expectations. The first
 * three items then go through an in-memory pasteboard together, are read back as file URLs, and
 * the pasteboard's type list is classified as a drag. The steps build on one another: an item
 * needs its stored URL, and the pasteboard needs the items. Results go to the Checks object passed
 * in.
 */
#include "Holdra/Panel/DragMonitor.h"
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"

namespace Holdra::SelfTest {
namespace {

QString carriedContent(DragWatcher::Content content)
{
    // Serves the failure detail of the drag check; a value that is neither files nor other reads
    // as "nothing".
    return content == DragWatcher::Content::files   ? QStringLiteral("files")
           : content == DragWatcher::Content::other ? QStringLiteral("other")
                                                    : QStringLiteral("nothing");
}

} // namespace

// What an item puts on the pasteboard when it is dragged off the shelf: the
// user's file only its file; a snippet its file, then its words; a link its
// file, then its address; several read back as files, in order.
void carried(Checks& checks, const QString& folder)
{
    using Platform::PasteboardType;
    Rig rig(folder, QStringLiteral("writing"));
    ShelfStore& store = *rig.store;
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("r"));
    store.addFiles({report});
    // first() must not be called on an empty list, so a file that could not be added becomes an
    // empty optional, which the guard further down catches.
    const std::optional<ShelfItem> file =
        store.items().isEmpty() ? std::nullopt : std::optional<ShelfItem>(store.items().first());
    const std::optional<ShelfItem> snippet = store.addText(QStringLiteral("Words to carry"));
    const QString address = QStringLiteral("https://example.com/somewhere");
    const std::optional<ShelfItem> link = store.addLink(QUrl(address));
    const std::optional<ShelfItem> picture =
        store.addImage(drawnPicture(9, 9, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.png")));
    // An item that was not made and an item that has no URL both end as an empty optional, so one
    // test covers both cases.
    const auto fileOf = [&](const std::optional<ShelfItem>& item) {
        return item ? store.url(item->id) : std::nullopt;
    };
    const std::optional<QUrl> fileURL = fileOf(file), snippetURL = fileOf(snippet), linkURL = fileOf(link),
                              pictureURL = fileOf(picture);
    // The code below dereferences these optionals without looking again, so a single absent one is
    // reported as a failed check and ends the function.
    if (!fileURL || !snippetURL || !linkURL || !pictureURL) {
        checks.check(QStringLiteral("drag out: the things to drag could be made"), false);
        return;
    }

    const Platform::PasteboardItem fileItem = file->pasteboardItem(*fileURL);
    // List equality counts length and order, so an extra type fails this just as a missing one
    // does.
    checks.expect(QStringLiteral("drag out: a file goes as its file, and nothing else"), fileItem.types(),
                  QStringList{PasteboardType::fileURL()});
    // The expected string is the fully encoded form, in which a space in the folder's path is
    // written as %20.
    checks.expect(QStringLiteral("drag out: …the original's address"), fileItem.string(PasteboardType::fileURL()),
                  std::optional<QString>(fileURL->toString(QUrl::FullyEncoded)));
    const Platform::PasteboardItem snippetItem = snippet->pasteboardItem(*snippetURL);
    checks.expect(QStringLiteral("drag out: a snippet goes as its file first, then as its words"), snippetItem.types(),
                  QStringList{PasteboardType::fileURL(), PasteboardType::string()});
    checks.expect(QStringLiteral("drag out: …the words exactly"), snippetItem.string(PasteboardType::string()),
                  std::optional<QString>(QStringLiteral("Words to carry")));
    const Platform::PasteboardItem linkItem = link->pasteboardItem(*linkURL);
    checks.expect(QStringLiteral("drag out: a link goes as its file first, then as its address"), linkItem.types(),
                  QStringList{PasteboardType::fileURL(), PasteboardType::url(), PasteboardType::string()});
    checks.expect(QStringLiteral("drag out: …the address exactly"), linkItem.string(PasteboardType::url()),
                  std::optional<QString>(address));
    checks.expect(QStringLiteral("drag out: a kept picture goes as its file"),
                  picture->pasteboardItem(*pictureURL).types(), QStringList{PasteboardType::fileURL()});

    Platform::MemoryPasteboard pasteboard;
    pasteboard.clearContents();
    // One call writes all three items, so the reading below has to find a file in each of them,
    // not just in the first.
    pasteboard.writeItems({fileItem, snippetItem, linkItem});
    const QList<QUrl> read = Platform::Pasteboard::fileURLs(pasteboard);
    // The size is tested first, then position 0 must be the file, 1 the snippet and 2 the link;
    // the right files in another order would fail.
    const bool inOrder = read.size() == 3 && same(read.value(0), *fileURL) && same(read.value(1), *snippetURL) &&
                         same(read.value(2), *linkURL);
    checks.checkList(QStringLiteral("drag out: three items written together read back as three files, in order"), inOrder,
                     [&] {
                         QStringList texts;
                         for (const QUrl& url : read)
                             texts << url.toString();
                         return texts;
                     });
    // Only type names are handed over here. The words and the address that travel beside the files
    // must not turn the answer into "other".
    const DragWatcher::Content content = DragMonitor::content(pasteboard.types());
    checks.check(QStringLiteral("drag out: such a drag is a drag of files"), content == DragWatcher::Content::files,
                 [&] { return Checks::gotWanted(carriedContent(content), QStringLiteral("files")); });
    // The source is read from disk after the whole round trip and must still hold the one letter
    // it was made with.
    checks.expect(QStringLiteral("drag out: nothing was changed by writing it"), readText(report.toLocalFile()),
                  std::optional<QString>(QStringLiteral("r")));
}

} // namespace Holdra::SelfTest
