/*
 * Puts drawn pictures through ShelfStore::addImage and compares the files the store keeps with the
 * bytes that went in. One rig and one store serve the whole run, so the file names and item counts
 * expected later depend on the pictures added earlier. The first picture has to be kept for the
 * rest to run; later results are tested before use instead.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

namespace Holdra::SelfTest {
namespace {

// Empty when there is no item, when the store has no address for it or when the file can't be
// read. In each case the comparison with the expected bytes simply fails.
std::optional<QByteArray> keptBytes(ShelfStore& store, const std::optional<ShelfItem>& item)
{
    const std::optional<QUrl> file = item ? store.url(item->id) : std::nullopt;
    return file ? readBytes(file->toLocalFile()) : std::nullopt;
}

} // namespace

// Picture data becomes a file of the shelf's own called "Image", its size on
// the line under it; PNG and JPEG are kept as they came, TIFF becomes PNG;
// the same picture twice is one item; what is no picture is refused.
void images(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("images"));
    ShelfStore& store = *rig.store;
    // Drawn once and added twice below, so both adds get exactly the same bytes.
    const QByteArray png = drawnPicture(40, 30, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.png"));
    const std::optional<ShelfItem> a = store.addImage(png);
    if (!a) {
        checks.check(QStringLiteral("image: is kept"), false, [] { return QStringLiteral("add returned nil"); });
        return;
    }
    checks.check(QStringLiteral("image: becomes an image item of the shelf's own"), a->kind == ItemKind::image && a->kept);
    checks.expect(QStringLiteral("image: is called Image"), a->name, QStringLiteral("Image.png"));
    checks.expect(QStringLiteral("image: the line under it gives its size"), a->detail, QStringLiteral("Image · 40 × 30"));
    checks.check(QStringLiteral("image: a PNG is saved exactly as it came"), keptBytes(store, a) == png);

    const std::optional<ShelfItem> b = store.addImage(png);
    checks.check(QStringLiteral("image: the same picture twice is one item"),
                 b && b->id == a->id && store.items().size() == 1);

    const QByteArray tiff =
        drawnPicture(64, 48, QColor::fromRgbF(0.9f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.tiff"));
    const std::optional<ShelfItem> c = store.addImage(tiff);
    const std::optional<QByteArray> converted = keptBytes(store, c);
    // "Image.png" is taken by the first picture, hence the 2. The name alone wouldn't show a
    // conversion, so the file's first four bytes are looked at too; the hex escape ends before the
    // P, which is no hex digit.
    checks.check(QStringLiteral("image: a TIFF (what the pasteboard carries) is saved as a PNG"),
                 c && c->name == u"Image 2.png" && converted && converted->startsWith("\x89PNG"),
                 [&] { return c ? c->name : QStringLiteral("nil"); });
    checks.expect(QStringLiteral("image: and keeps its size"), pixelSize(converted), QStringLiteral("64 × 48"));
    checks.expect(QStringLiteral("image: with its size on the line under it"),
                  c ? std::optional<QString>(c->detail) : std::nullopt,
                  std::optional<QString>(QStringLiteral("Image · 64 × 48")));

    const QByteArray jpeg =
        drawnPicture(20, 10, QColor::fromRgbF(0.1f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.jpeg"));
    const std::optional<ShelfItem> d = store.addImage(jpeg);
    // No number here, as "Image.jpeg" differs from the names already taken by its extension.
    checks.check(QStringLiteral("image: a JPEG stays a JPEG"),
                 d && d->name == u"Image.jpeg" && keptBytes(store, d) == jpeg,
                 [&] { return d ? d->name : QStringLiteral("nil"); });

    // Counts the files kept on disk rather than the items, so a file left over from a refused
    // picture would show.
    const qsizetype before = rig.keptFiles().size();
    bool refused = !store.addImage(QByteArray("not a picture"));
    // The empty data is tried only if the first was refused; otherwise the check has failed
    // already.
    refused = refused && !store.addImage(QByteArray());
    checks.check(QStringLiteral("image: data that isn't a picture is refused, and nothing is written"),
                 refused && rig.keptFiles().size() == before);
}

} // namespace Holdra::SelfTest
