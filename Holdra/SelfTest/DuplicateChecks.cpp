#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QFile>

#include <unistd.h>

namespace Holdra::SelfTest {

// When two drops are one file: the same file twice, twice in one drop, by a
// roundabout path, through a symbolic or a hard link, renamed after it was
// shelved; and a different file that only shares the name is a second item.
void duplicates(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("duplicates"));
    ShelfStore& store = *rig.store;
    const auto names = [&] { return rig.names(); };

    const QUrl notes = rig.file(QStringLiteral("Notes.txt"), QStringLiteral("notes"));
    store.addFiles({notes});
    const QList<ShelfItem> again = store.addFiles({notes});
    checks.check(QStringLiteral("the same file twice is one item"), again.isEmpty() && store.items().size() == 1);

    const QUrl twice = rig.file(QStringLiteral("Twice.txt"), QStringLiteral("contents"));
    const QList<ShelfItem> pair =
        store.addFiles({twice, QUrl::fromLocalFile(rig.desk + QStringLiteral("/Twice.txt"))});
    checks.check(QStringLiteral("the same file twice in one drop is one item"), pair.size() == 1);

    rig.folder(QStringLiteral("Sub"));
    // Not tidied on purpose: the ".." is what is tested.
    const QUrl roundabout = QUrl::fromLocalFile(rig.desk + QStringLiteral("/Sub/../Notes.txt"));
    checks.check(QStringLiteral("the same file by a roundabout path is one item"), store.addFiles({roundabout}).isEmpty());

    const QString shortcut = rig.desk + QStringLiteral("/Shortcut to notes");
    // A link that cannot be made is passed over: the check below fails on its own.
    [[maybe_unused]] const int linked =
        ::symlink(QFile::encodeName(notes.toLocalFile()).constData(), QFile::encodeName(shortcut).constData());
    checks.checkList(QStringLiteral("the same file reached through a link is one item"),
                     store.addFiles({QUrl::fromLocalFile(shortcut)}).isEmpty(), names);

    const QString second = rig.desk + QStringLiteral("/Notes again.txt");
    [[maybe_unused]] const int hardLinked =
        ::link(QFile::encodeName(notes.toLocalFile()).constData(), QFile::encodeName(second).constData());
    checks.checkList(QStringLiteral("the same file under a second name is one item"),
                     store.addFiles({QUrl::fromLocalFile(second)}).isEmpty(), names);

    const QString renamed = rig.desk + QStringLiteral("/Notes renamed.txt");
    QFile::rename(notes.toLocalFile(), renamed);
    const bool none = store.addFiles({QUrl::fromLocalFile(renamed)}).isEmpty();
    checks.checkList(QStringLiteral("a shelved file, renamed and dropped again, is still one item"),
                     none && store.items().size() == 2, names);

    rig.file(QStringLiteral("Notes.txt"), QStringLiteral("different"));
    const QList<ShelfItem> different = store.addFiles({notes});
    checks.check(QStringLiteral("a different file with the same name is a second item"),
                 different.size() == 1 && store.items().size() == 3);
}

} // namespace Holdra::SelfTest
