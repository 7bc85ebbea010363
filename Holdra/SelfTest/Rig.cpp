/*
 * Sets up a desk, a shelf and a bin under one group's folder and gives the checks short ways to
 * make files and to read back what the store and the disk hold. The constructor and reopen both
 * pass their store through prepare, so a reopened store follows the same rules as the first. The
 * helpers that list items read whichever store is current, while the "Kept" ones read the disk and
 * need no store.
 */
#include "Holdra/SelfTest/Rig.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Holdra::SelfTest {

Rig::Rig(const QString& parent, const QString& name)
    : desk(parent + u'/' + name + QStringLiteral("/Desk")),
      shelf(parent + u'/' + name + QStringLiteral("/Shelf")),
      bin(parent + u'/' + name + QStringLiteral("/Bin"))
{
    QDir().mkpath(desk);
    store = std::make_unique<ShelfStore>(shelf, true);
    prepare(*store);
}

void Rig::prepare(ShelfStore& target) const
{
    target.setUsualFolders({desk});
    // The handler captures a copy of the path rather than the rig, so it doesn't depend on the rig
    // staying where it is.
    const QString into = bin;
    target.setBin([into](const QString& path) {
        QDir().mkpath(into);
        const QString name = QFileInfo(path).fileName();
        QString place = into + u'/' + name;
        // Finds a free name, since QFile::rename refuses to replace a file: a second Report.pdf
        // becomes "2 Report.pdf", a third "3 Report.pdf". The result of the rename goes back to
        // the store.
        for (int n = 2; QFileInfo::exists(place); ++n)
            place = into + u'/' + QString::number(n) + u' ' + name;
        return QFile::rename(path, place);
    });
}

// Leaves the rig's own store in place; the caller assigns the result to store to complete the
// restart.
std::unique_ptr<ShelfStore> Rig::reopen() const
{
    auto again = std::make_unique<ShelfStore>(shelf, true);
    prepare(*again);
    return again;
}

QUrl Rig::file(const QString& name, const QString& text, const QString& in) const
{
    const QString path = (in.isEmpty() ? desk : in) + u'/' + name;
    // Makes the folder the file goes into, so a name or a given folder that doesn't exist yet
    // still works.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(text.toUtf8());
    return QUrl::fromLocalFile(path);
}

QUrl Rig::folder(const QString& name, const QString& in) const
{
    const QString path = (in.isEmpty() ? desk : in) + u'/' + name;
    QDir().mkpath(path);
    // The trailing slash makes the url read as a folder's.
    return QUrl::fromLocalFile(path + u'/');
}

QStringList Rig::keptFiles() const
{
    const QString kept = shelf + QStringLiteral("/Kept");
    QStringList files;
    // Hidden and system files are asked for too, so leftovers of those kinds show up; the sort is
    // needed because the iterator promises no order.
    QDirIterator it(kept, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(kept).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList Rig::keptFolders() const
{
    QStringList entries = QDir(shelf + QStringLiteral("/Kept"))
                              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

QStringList Rig::names() const
{
    QStringList result;
    for (const ShelfItem& each : store->items())
        result << each.name;
    return result;
}

// With several items of one name, the first in the store's order is returned.
std::optional<ShelfItem> Rig::item(const QString& name) const
{
    for (const ShelfItem& each : store->items())
        if (each.name == name)
            return each;
    return std::nullopt;
}

QUuid Rig::id(const QString& name) const
{
    const std::optional<ShelfItem> found = item(name);
    return found ? found->id : QUuid::createUuid();
}

QStringList Rig::described() const
{
    QStringList result;
    for (const ShelfItem& each : store->items())
        result << each.name + u'/' + each.detail + u'/' + (each.missing ? QStringLiteral("true") : QStringLiteral("false"));
    return result;
}

} // namespace Holdra::SelfTest
