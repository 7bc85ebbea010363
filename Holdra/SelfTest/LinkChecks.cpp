/*
 * Feeds addresses to ShelfStore::addLink and checks the item that comes back, then reads the
 * written file with Incoming::weblocAddress to see that nothing of the address was lost. All the
 * links go into one store, so the order matters: the second page's file name depends on the first,
 * and one check reads the newest item right after it was added. Only the first link must succeed
 * for the rest to run.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"
#include "Holdra/Shelf/Incoming.h"

namespace Holdra::SelfTest {
namespace {

// Hands a missing item on as nullopt, so a refused link shows up as a failed comparison instead of
// being dereferenced.
std::optional<QString> linkName(const std::optional<ShelfItem>& item)
{
    return item ? std::optional<QString>(item->name) : std::nullopt;
}

} // namespace

// A web or mail address becomes a ".webloc" file of the shelf's own holding
// the whole address, named after the site; the same address is one item,
// another page gets a name of its own; a file or an address with no site is refused.
void links(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("links"));
    ShelfStore& store = *rig.store;
    const QString host = QStringLiteral("example.com");
    const QUrl pricing(QStringLiteral("https://www.example.com/pricing/teams?plan=pro"));
    const std::optional<ShelfItem> a = store.addLink(pricing);
    if (!a) {
        checks.check(QStringLiteral("link: is kept"), false, [] { return QStringLiteral("add returned nil"); });
        return;
    }
    checks.check(QStringLiteral("link: becomes a link item of the shelf's own"), a->kind == ItemKind::link && a->kept);
    checks.expect(QStringLiteral("link: the file is named after the site"), a->name, host + QStringLiteral(".webloc"));
    checks.expect(QStringLiteral("link: the shelf shows the site"), a->title(), host);
    checks.expect(QStringLiteral("link: the line under it says where on the site"), a->detail,
                  QStringLiteral("Link · /pricing/teams"));
    // Goes from item to file to address, and a failure at either step ends as nullopt. Both sides
    // are written out fully encoded, so like is compared with like.
    const std::optional<QUrl> file = store.url(a->id);
    const std::optional<QUrl> address = file ? Incoming::weblocAddress(*file) : std::nullopt;
    checks.expect(QStringLiteral("link: the file is a .webloc holding the whole address"),
                  address ? std::optional<QString>(address->toString(QUrl::FullyEncoded)) : std::nullopt,
                  std::optional<QString>(pricing.toString(QUrl::FullyEncoded)));

    const std::optional<ShelfItem> b = store.addLink(pricing);
    checks.check(QStringLiteral("link: the same link twice is one item"),
                 b && b->id == a->id && store.items().size() == 1);

    const std::optional<ShelfItem> c = store.addLink(QUrl(QStringLiteral("https://example.com/")));
    checks.expect(QStringLiteral("link: another page of the same site gets its own file name"), linkName(c),
                  std::optional<QString>(host + QStringLiteral(" 2.webloc")));
    // The first item is the one added last, so this must come before the next addLink. The lone
    // "/" counts as no path.
    const std::optional<QString> newest =
        store.items().isEmpty() ? std::nullopt : std::optional<QString>(store.items().first().detail);
    checks.expect(QStringLiteral("link: with no path, the line is just Link"), newest,
                  std::optional<QString>(QStringLiteral("Link")));

    const std::optional<ShelfItem> d = store.addLink(QUrl(QStringLiteral("mailto:someone@example.com")));
    checks.expect(QStringLiteral("link: an address to write to is kept under that address"), linkName(d),
                  std::optional<QString>(QStringLiteral("someone@example.com.webloc")));

    // Three items by now. The count is compared after both refusals, so it covers the file as well
    // as the address with no site.
    const qsizetype count = store.items().size();
    const std::optional<ShelfItem> e = store.addLink(rig.file(QStringLiteral("a.txt"), QStringLiteral("contents")));
    checks.check(QStringLiteral("link: a file is not a link"), !e);
    const std::optional<ShelfItem> f = store.addLink(QUrl(QStringLiteral("nonsense:thing")));
    checks.check(QStringLiteral("link: something with no site is refused"), !f && store.items().size() == count);
}

} // namespace Holdra::SelfTest
