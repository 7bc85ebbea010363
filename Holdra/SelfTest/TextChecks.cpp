/*
 * Feeds a series of strings to addText on one store and compares the returned item, the file on
 * disk and the store's list with what is wanted. The first snippet is followed all the way, from
 * item to URL to file contents to the folder it lies in; the later ones mostly look at the name.
 * The store is not emptied between steps, so their order matters wherever items or files are
 * counted.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

namespace Holdra::SelfTest {
namespace {

// Passes a refusal on as none, so the comparison fails with a printed result instead of reading
// through an empty optional.
std::optional<QString> nameOfText(const std::optional<ShelfItem>& item)
{
    return item ? std::optional<QString>(item->name) : std::nullopt;
}

} // namespace

// Dropped text becomes a file of the shelf's own, byte for byte, named after
// its first line (safe, short and unique), counted on the line under it; the
// same text twice is one item and blank text is refused.
void texts(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("text"));
    // The reference holds for the whole group because rig.store is not replaced here, as the tidy
    // group does when it reopens.
    ShelfStore& store = *rig.store;
    const QString first = QStringLiteral("Ship the beta on Friday\nThen tell the list.");
    const std::optional<ShelfItem> item = store.addText(first);
    // The checks after this read through the item, so a refusal is recorded as one failure and the
    // group ends.
    if (!item) {
        checks.check(QStringLiteral("text: is kept"), false, [] { return QStringLiteral("add returned nil"); });
        return;
    }
    checks.check(QStringLiteral("text: becomes a text item of the shelf's own"), item->kind == ItemKind::text && item->kept);
    checks.expect(QStringLiteral("text: the file is named after the first line"), item->name,
                  QStringLiteral("Ship the beta on Friday.txt"));
    checks.expect(QStringLiteral("text: the shelf shows it without the extension"), item->title(),
                  QStringLiteral("Ship the beta on Friday"));
    // The whole text is counted, not just the line used as the name: 23 characters, the line break
    // and 19 more make "Text · 43 characters".
    checks.expect(QStringLiteral("text: the line under it says how long it is"), item->detail,
                  QStringLiteral("Text · ") + QString::number(first.size()) + QStringLiteral(" characters"));
    const std::optional<QUrl> file = store.url(item->id);
    checks.check(QStringLiteral("text: it is saved inside the shelf's own folder"), file && store.isKept(*file));
    // Without a URL nothing is read, and none then differs from the wanted text.
    const std::optional<QString> written = file ? readText(file->toLocalFile()) : std::nullopt;
    checks.expect(QStringLiteral("text: the file holds exactly what was dropped"), written,
                  std::optional<QString>(first));
    // The full list is compared, so a second file left beside the text would fail here as well.
    checks.expect(QStringLiteral("text: one file, in a folder named after the item"), rig.keptFiles(),
                  QStringList{ShelfItem::idText(item->id) + QStringLiteral("/Ship the beta on Friday.txt")});

    // Has to come before any other snippet is added, as it counts exactly one item and one file.
    // The equal id shows that the existing item is handed back.
    const std::optional<ShelfItem> again = store.addText(first);
    checks.check(QStringLiteral("text: the same text twice is one item"),
                 again && again->id == item->id && store.items().size() == 1 && rig.keptFiles().size() == 1);
    const bool blank = !store.addText(QStringLiteral("  \n\t ")) && !store.addText(QString());
    checks.check(QStringLiteral("text: nothing but spaces is refused"), blank);

    const std::optional<ShelfItem> one = store.addText(QStringLiteral("x"));
    checks.expect(QStringLiteral("text: one character is counted as one"),
                  one ? std::optional<QString>(one->detail) : std::nullopt,
                  std::optional<QString>(QStringLiteral("Text · 1 character")));
    // "The quick brown fox jumps over the lazy" is 39 characters; " dog" would make 43, past the
    // limit of 40 that the next check shows, so the name ends at "lazy".
    const std::optional<ShelfItem> fox = store.addText(
        QStringLiteral("The quick brown fox jumps over the lazy dog and keeps on running through the field"));
    checks.check(QStringLiteral("text: a long first line is cut short, at a word"),
                 fox && fox->name == u"The quick brown fox jumps over the lazy.txt",
                 [&] { return fox ? fox->name : QString(); });
    // Of 90 letters 40 are kept. The extension isn't part of the limit, so the whole file name has
    // 44 characters.
    const std::optional<ShelfItem> letters = store.addText(QString(90, u'a'));
    checks.expect(QStringLiteral("text: a first line with no spaces is cut at the limit"), nameOfText(letters),
                  std::optional<QString>(QString(40, u'a') + QStringLiteral(".txt")));
    // Slash and colon each become a hyphen, the two spaces shrink to one and the tab becomes a
    // space.
    const std::optional<ShelfItem> odd = store.addText(QStringLiteral("a/b:c  d\te"));
    checks.expect(QStringLiteral("text: characters a file name can't hold are replaced"), nameOfText(odd),
                  std::optional<QString>(QStringLiteral("a-b-c d e.txt")));
    const std::optional<ShelfItem> dotted = store.addText(QStringLiteral(".secret plan"));
    checks.expect(QStringLiteral("text: a leading dot is dropped, so the file isn't hidden"), nameOfText(dotted),
                  std::optional<QString>(QStringLiteral("secret plan.txt")));
    // Two empty lines and an indent of two spaces come before the title; neither they nor the body
    // may reach the name.
    const std::optional<ShelfItem> titled = store.addText(QStringLiteral("\n\n  Title here\nbody"));
    checks.expect(QStringLiteral("text: leading blank lines are skipped for the name"), nameOfText(titled),
                  std::optional<QString>(QStringLiteral("Title here.txt")));
    // The bodies differ, so this is not the duplicate case above. The number goes before the
    // extension, and names are kept apart even though each item has a folder of its own.
    const std::optional<ShelfItem> notes = store.addText(QStringLiteral("Notes\nfirst body"));
    const std::optional<ShelfItem> moreNotes = store.addText(QStringLiteral("Notes\nsecond body"));
    checks.check(QStringLiteral("text: two snippets with the same first line get different file names"),
                 notes && moreNotes && notes->name == u"Notes.txt" && moreNotes->name == u"Notes 2.txt", [&] {
                     return (notes ? notes->name : QStringLiteral("nil")) + QStringLiteral(", ") +
                            (moreNotes ? moreNotes->name : QStringLiteral("nil"));
                 });
    // Files are compared with items, not with a fixed number, so a snippet refused further up
    // fails in its own check and not a second time here.
    const qsizetype kept = rig.keptFiles().size();
    checks.check(QStringLiteral("text: every snippet has its own file"), kept == store.items().size(), [&] {
        return Checks::gotWanted(QString::number(kept), QString::number(store.items().size()));
    });
}

} // namespace Holdra::SelfTest
