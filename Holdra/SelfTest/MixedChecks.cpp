/*
 * Sends one mixed list of Incoming values through ShelfStore::add and checks the result from
 * several sides: how many items were returned, their kinds, their kept flags and the files on
 * disk. The same things are then added once more to the same store, which must still hold five
 * items. The second half therefore relies on the first having filled the store.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/Incoming.h"

#include <set>

namespace Holdra::SelfTest {
namespace {

// A std::set is sorted, so the kinds got and the kinds wanted are listed in the same order and are
// easy to compare.
QString kindsText(const std::set<QString>& kinds)
{
    return Checks::list(QStringList(kinds.begin(), kinds.end()));
}

} // namespace

// One drop carrying a file, a folder, a text, a link and a picture (one file
// twice) makes one item of each; only the three with no file of their own
// are written by the shelf; the same drop again adds nothing.
void mixed(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("mixed"));
    ShelfStore& store = *rig.store;
    const QUrl budget = rig.file(QStringLiteral("Budget.csv"), QStringLiteral("contents"));
    const QUrl photos = rig.folder(QStringLiteral("Photos"));
    const QColor blue = QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f);
    const QUrl address(QStringLiteral("https://example.org/a"));
    // Six entries for five things: the budget file stands first and last, so the repeat is not
    // next to the one it matches.
    const QList<Incoming> drop{Incoming::file(budget),
                               Incoming::words(QStringLiteral("hello there")),
                               Incoming::link(address),
                               Incoming::picture(drawnPicture(8, 8, blue, QStringLiteral("public.png"))),
                               Incoming::file(photos),
                               Incoming::file(budget)};
    const QList<ShelfItem> added = store.add(drop);

    checks.expect(QStringLiteral("a drop of everything at once makes one item of each"), added.size(), 5);
    // The set folds equal kinds together. Five items and five different kinds together mean
    // exactly one of each.
    std::set<QString> kinds;
    for (const ShelfItem& item : added)
        kinds.insert(ItemKinds::raw(item.kind));
    const std::set<QString> wanted{QStringLiteral("file"), QStringLiteral("folder"), QStringLiteral("text"),
                                   QStringLiteral("image"), QStringLiteral("link")};
    checks.check(QStringLiteral("…of the right kinds"), kinds == wanted,
                 [&] { return Checks::gotWanted(kindsText(kinds), kindsText(wanted)); });
    // The text, the link and the picture; the file and the folder stay where the rig made them.
    const auto kept = std::count_if(added.begin(), added.end(), [](const ShelfItem& item) { return item.kept; });
    checks.expect(QStringLiteral("…with only the three that had no file kept by the shelf"), qint64(kept), 3);
    // Looks at the disk and not at the flag, so an item marked as kept but never written would be
    // noticed.
    checks.expect(QStringLiteral("…and three files of the shelf's own on disk"), rig.keptFiles().size(), 3);

    // The words and the picture are made anew, so they can only be matched by what they hold.
    const QList<Incoming> again{Incoming::file(budget), Incoming::words(QStringLiteral("hello there")),
                                Incoming::link(address),
                                Incoming::picture(drawnPicture(8, 8, blue, QStringLiteral("public.png"))),
                                Incoming::file(photos)};
    const QList<ShelfItem> second = store.add(again);
    checks.check(QStringLiteral("dropping it all again adds nothing"), second.isEmpty() && store.items().size() == 5);
}

} // namespace Holdra::SelfTest
