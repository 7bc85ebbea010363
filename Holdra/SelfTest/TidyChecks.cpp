/*
 * Plants files by hand in a shelf's folder, reopens the store and looks at which of them survive,
 * then takes a promised file from its fresh folder through adoption to removal. Two shelves are
 * used: the first has an item and so a list to read back, the second has none, and the same kind
 * of stray folder must go in one and stay in the other. Fixtures have to be written before the
 * reopen, because that is when the tidying happens.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace Holdra::SelfTest {
namespace {

// A new id in the form the shelf uses for its own folder names, so it looks like the shelf's work
// but belongs to no item.
QString freshName() { return ShelfItem::idText(QUuid::createUuid()); }

// The parent folders are made first, since opening a file for writing doesn't create them.
void writeTidyFixture(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

// At a start the shelf tidies only its own left-overs, and only after reading
// a good list; a promised file is received into a fresh folder of its own
// and kept as the shelf's; the shelf's folder is told from a look-alike.
void tidy(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("tidy"));
    // Does two jobs: it gives the next start a list to read, and it is the item whose file must
    // survive the tidying.
    const std::optional<ShelfItem> keep = rig.store->addText(QStringLiteral("Keep this"));
    const QString kept = rig.shelf + QStringLiteral("/Kept/");
    const QString leftOver = kept + freshName();
    // A pair that differs in the folder's name: an id that no item claims, which must go, and an
    // ordinary name, which must stay.
    writeTidyFixture(leftOver + QStringLiteral("/Old.txt"), "left over");
    writeTidyFixture(kept + QStringLiteral("My own folder/Mine.txt"), "not the shelf's");
    // The same pair for pictures. Both hold the single byte "x", so it is the name and not the
    // content that decides which one goes.
    const QString oldPicture = rig.shelf + QStringLiteral("/Thumbs/") + freshName() + QStringLiteral(".png");
    const QString holiday = rig.shelf + QStringLiteral("/Thumbs/holiday.png");
    writeTidyFixture(oldPicture, "x");
    writeTidyFixture(holiday, "x");
    // From here on rig.store is a new store that has read the folder afresh; what was planted
    // above is judged by what this start left.
    rig.store = rig.reopen();
    checks.check(QStringLiteral("tidy: a left-over folder of the shelf's own is deleted at start"),
                 !QFileInfo::exists(leftOver));
    checks.check(QStringLiteral("tidy: a folder the shelf didn't name is left alone"),
                 readText(kept + QStringLiteral("My own folder/Mine.txt")) == QStringLiteral("not the shelf's"));
    checks.check(QStringLiteral("tidy: a left-over picture is deleted, one the shelf didn't name is left"),
                 !QFileInfo::exists(oldPicture) && QFileInfo::exists(holiday));
    // The reopened store is asked by the old id, so this also shows that the item came back from
    // the saved list.
    const std::optional<QUrl> keptFile = keep ? rig.store->url(keep->id) : std::nullopt;
    checks.check(QStringLiteral("tidy: what is on the shelf is untouched"),
                 keptFile && readText(keptFile->toLocalFile()) == QStringLiteral("Keep this"));

    // Nothing is added to this shelf, so there is no list to tell a stray from an item whose
    // record is lost, and the stray must stay.
    Rig bare(folder, QStringLiteral("tidy-bare"));
    const QString stray = bare.shelf + QStringLiteral("/Kept/") + freshName() + QStringLiteral("/File.txt");
    writeTidyFixture(stray, "who knows");
    bare.store = bare.reopen();
    checks.check(QStringLiteral("tidy: with no saved list, nothing is deleted"), QFileInfo::exists(stray));

    const std::optional<QUrl> promised = bare.store->newKeptFolder();
    checks.check(QStringLiteral("a promised file gets a fresh folder inside the shelf's own"),
                 promised && bare.store->isKept(*promised) && QFileInfo(promised->toLocalFile()).isDir());
    // All the steps inside need the folder; if there was none, the check above has already failed.
    if (promised) {
        const QString photo = QDir(promised->toLocalFile()).filePath(QStringLiteral("From Photos.jpeg"));
        // Stands in for the sender of the promise, writing a real 16 by 16 picture into the folder
        // that was handed out.
        writeTidyFixture(photo, drawnPicture(16, 16, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.jpeg")));
        const std::optional<ShelfItem> adopted = bare.store->adoptPromised(QUrl::fromLocalFile(photo));
        // The last condition shows that the file is adopted where it lies: the item's URL leads to
        // the very path that was written.
        checks.check(QStringLiteral("a promised file, once written, goes on the shelf as the shelf's own"),
                     adopted && adopted->kept && adopted->kind == ItemKind::image &&
                         adopted->name == u"From Photos.jpeg" &&
                         same(bare.store->url(adopted->id), QUrl::fromLocalFile(photo)));
        const std::optional<DragOperations> operations =
            adopted ? std::optional<DragOperations>(bare.store->dragOperations({adopted->id})) : std::nullopt;
        // The whole set is compared, so copying together with any other operation would fail.
        checks.check(QStringLiteral("…and may only be copied out"),
                     operations && *operations == DragOperations{DragOperations::copy}, [&] {
                         return Checks::gotWanted(operations ? QStringLiteral("Optional(") + operations->described() + u')'
                                                             : QStringLiteral("nil"),
                                                  QStringLiteral("Optional(") +
                                                      DragOperations{DragOperations::copy}.described() + u')');
                     });
        const QUrl theirs = bare.file(QStringLiteral("Theirs.txt"), QStringLiteral("contents"));
        checks.check(QStringLiteral("a file outside the shelf's folder can't be adopted as its own"),
                     !bare.store->adoptPromised(theirs));
        if (adopted) {
            // The folder made for the promise has to go along with the file, or each removal would
            // leave an empty one behind.
            bare.store->remove({adopted->id}, false);
            checks.check(QStringLiteral("removing it deletes the shelf's copy and its folder"),
                         !QFileInfo::exists(photo) && !QFileInfo::exists(promised->toLocalFile()));
        }
    }

    // "/Kept-not" starts with the same letters as "/Kept", so a plain comparison of beginnings
    // would wrongly accept it. The folder itself doesn't count as kept, while "a/b.txt" does
    // although nothing here creates it: the path decides.
    const QString keptFolder = bare.shelf + QStringLiteral("/Kept");
    const bool told = !bare.store->isKept(QUrl::fromLocalFile(bare.shelf + QStringLiteral("/Kept-not/x.txt"))) &&
                      !bare.store->isKept(QUrl::fromLocalFile(keptFolder)) &&
                      bare.store->isKept(QUrl::fromLocalFile(keptFolder + QStringLiteral("/a/b.txt")));
    checks.check(QStringLiteral("the shelf's own folder is told from a look-alike beside it"), told);
}

} // namespace Holdra::SelfTest
