/*
 * Fills a shelf with six items of different kinds, loses one of their files, clears the shelf and
 * looks at what is left on disk. The user's files are compared by content, while the shelf's own
 * folders must be empty. The store is then reopened from disk to show that the clearing was saved,
 * and cleared once more while empty.
 */
#include "Holdra/SelfTest/Checks.h"
#include "Holdra/SelfTest/Rig.h"
#include "Holdra/SelfTest/SelfTest.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace Holdra::SelfTest {

// Clearing takes everything off the shelf and away only the shelf's own
// files and pictures; the user's files stay as they were.
void clear(Checks& checks, const QString& folder)
{
    Rig rig(folder, QStringLiteral("clear"));
    const QUrl report = rig.file(QStringLiteral("Report.pdf"), QStringLiteral("keep me"));
    const QUrl photos = rig.folder(QStringLiteral("Photos"));
    // Lies inside Photos and isn't shelved itself, so it shows whether clearing reaches into a
    // shelved folder.
    const QUrl beach = rig.file(QStringLiteral("Beach.jpg"), QStringLiteral("sand"), photos.toLocalFile());
    const QUrl gone = rig.file(QStringLiteral("Gone.txt"), QStringLiteral("contents"));
    const QByteArray png = drawnPicture(12, 12, QColor::fromRgbF(0.4f, 0.5f, 0.8f, 1.0f), QStringLiteral("public.png"));

    rig.store->addFiles({report, photos, gone});
    rig.store->addText(QStringLiteral("A snippet"));
    rig.store->addImage(png);
    rig.store->addLink(QUrl(QStringLiteral("https://example.com/x")));
    // Deleted only after it was added, and noticed by the refresh: this gives the shelf a missing
    // item to clear.
    QFile::remove(gone.toLocalFile());
    rig.store->refresh();
    const auto missingCount = [&] {
        return std::count_if(rig.store->items().begin(), rig.store->items().end(),
                             [](const ShelfItem& item) { return item.missing; });
    };
    // Both counts share one string so that one check covers them: three files, a snippet, a
    // picture and a link make 6, of which 1 is missing.
    checks.expect(QStringLiteral("clear: six things on the shelf, one of them missing"),
                  QString::number(rig.store->items().size()) + u' ' + QString::number(missingCount()),
                  QStringLiteral("6 1"));

    rig.store->clear();
    checks.check(QStringLiteral("clear: the shelf is empty"), rig.store->items().isEmpty());
    checks.check(QStringLiteral("clear: the user's file and folder are still there, unchanged"),
                 readBytes(report.toLocalFile()) == QByteArray("keep me") && QDir(photos.toLocalFile()).exists() &&
                     readBytes(beach.toLocalFile()) == QByteArray("sand"));
    checks.checkList(QStringLiteral("clear: the shelf's own files are gone"),
                     rig.keptFiles().isEmpty() && rig.keptFolders().isEmpty(), [&] { return rig.keptFolders(); });
    // Hidden entries count as leftovers too. Without NoDotAndDotDot the entries "." and ".." would
    // keep the list from being empty.
    const QStringList thumbs =
        QDir(rig.shelf + QStringLiteral("/Thumbs")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    checks.checkList(QStringLiteral("clear: so are the pictures"), thumbs.isEmpty(), [&] { return thumbs; });

    rig.store = rig.reopen();
    // An unreadable list also opens as an empty shelf, so emptiness proves a saved clearing only
    // together with foundUnreadable() being false.
    checks.check(QStringLiteral("clear: it is still empty after starting again"),
                 rig.store->items().isEmpty() && !rig.store->foundUnreadable());
    rig.store->clear();
    checks.check(QStringLiteral("clear: clearing an empty shelf does nothing"), rig.store->items().isEmpty());
}

} // namespace Holdra::SelfTest
