/*
 * Puts an image, a text file and a broken image through a store in turn and looks at the picture
 * each one gets, both as the store hands it out and as the PNG in the shelf's "Thumbs" folder. The
 * steps share one shelf, and the photo's id is kept from the start because it is removed only at
 * the end.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QFile>
#include <QFileInfo>

namespace Holdra::SelfTest {

// An image gets a thumbnail 160 pixels on its long side, anything else its
// icon; a picture that can't be read falls back to its icon; removing an
// item forgets its picture; the user's photo is only ever read.
void pictures(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("thumbnails"));
    ShelfStore& store = *rig.store;
    const QString thumbs = rig.shelf + QStringLiteral("/Thumbs/");
    const auto pictureOf = [&](const QUuid& id) {
        return readBytes(thumbs + ShelfItem::idText(id) + QStringLiteral(".png"));
    };
    // Takes the item at the front of the list as the one just added, so it has to be called
    // straight after the add. On an empty shelf it gives a fresh id, which matches no item,
    // instead of calling first() on an empty list.
    const auto newest = [&] { return store.items().isEmpty() ? QUuid::createUuid() : store.items().first().id; };

    const QString photo = rig.desk + QStringLiteral("/Photo.png");
    {
        QFile out(photo);
        if (out.open(QIODevice::WriteOnly))
            out.write(drawnPicture(640, 420, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.png")));
    }
    store.addFiles({QUrl::fromLocalFile(photo)});
    const QUuid photoId = newest();
    // The drawn photo is 640 by 420, so bringing its long side to 160 divides both by 4: 420 / 4 =
    // 105.
    checks.expect(QStringLiteral("picture: an image gets a thumbnail, ") + QString::number(160) +
                      QStringLiteral(" px on its long side"),
                  pixelSize(pictureOf(photoId)), QStringLiteral("160 × 105"));

    store.addFiles({rig.file(QStringLiteral("Notes.txt"), QStringLiteral("contents"))});
    checks.expect(QStringLiteral("picture: anything else gets its file-type icon"), pixelSize(pictureOf(newest())),
                  QStringLiteral("128 × 128"));

    store.addFiles({rig.file(QStringLiteral("Broken.png"), QStringLiteral("this is not a png"))});
    checks.check(QStringLiteral("picture: an image that can't be read falls back to an icon"),
                 !store.thumbnails().image(newest()).isNull());
    checks.check(QStringLiteral("picture: an item nobody drew has none, and asking is harmless"),
                 store.thumbnails().image(QUuid::createUuid()).isNull());

    const std::optional<QByteArray> before = readBytes(photo);
    store.remove({photoId}, false);
    // Both places have to be empty: the picture the store hands out and the PNG named after the
    // item's id.
    const bool forgotten = store.thumbnails().image(photoId).isNull() &&
                           !QFileInfo::exists(thumbs + ShelfItem::idText(photoId) + QStringLiteral(".png"));
    checks.check(QStringLiteral("picture: removing the item forgets its picture and deletes the file"), forgotten);
    checks.check(QStringLiteral("picture: the photo itself was only read"), readBytes(photo) == before);
}

} // namespace Holdra::SelfTest
