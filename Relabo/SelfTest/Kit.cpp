/*
 * Supplies what the check groups share: made-up items and previews of them, and small helpers for
 * real files in a scratch folder. The preview helpers build on one another, from names to items to
 * rules to proposals, and all go through the one preview function that fixes the time zone. The
 * file helpers report no errors; a failure shows up later as a missing name or an empty text.
 */
#include "Relabo/SelfTest/Kit.h"

#include "Relabo/Engine/RenameContext.h"
#include "Relabo/Engine/RenameEngine.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

#include <algorithm>

namespace Relabo::SelfTest {

const QTimeZone& utc()
{
    // Built on the first call and kept for the rest of the run, so the reference stays valid.
    static const QTimeZone zone(QByteArrayLiteral("UTC"));
    return zone;
}

QDateTime date(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), utc());
}

QList<FileItem> items(const QStringList& names, const QString& folder)
{
    QList<FileItem> result;
    for (const QString& name : names) {
        FileItem item;
        // A new id each time keeps two items with the same name apart.
        item.id = QUuid::createUuid();
        item.directory = folder;
        item.name = name;
        result.append(item);
    }
    return result;
}

QList<Proposal> preview(const QList<FileItem>& items, const QList<Rule::Kind>& kinds,
                        const QHash<QString, QSet<QString>>& existing, const QSet<QString>& caseless)
{
    QList<Rule> rules;
    for (const Rule::Kind& kind : kinds)
        rules.append(Rule::make(kind));
    RenameContext context;
    context.existing = existing;
    context.caseless = caseless;
    // Without this, the dates written into names could differ from one machine's zone to the next.
    context.timeZone = utc();
    return RenameEngine::preview(items, rules, context);
}

QStringList newNames(const QStringList& names, const QList<Rule::Kind>& kinds)
{
    QStringList result;
    for (const Proposal& proposal : preview(items(names, QStringLiteral("/t")), kinds))
        result.append(proposal.newName);
    return result;
}

std::optional<Problem> problem(const QString& adding)
{
    AddRule add;
    add.text = adding;
    add.placement = Placement::prefix;
    const QList<Proposal> proposals = preview(items({QStringLiteral("a.txt")}, QStringLiteral("/t")), {add});
    // Adding "x:" previews "x:a.txt" and returns the problem of that single row. Any other number
    // of rows also gives nullopt, the same as a name without a problem.
    return proposals.size() == 1 ? proposals.first().problem : std::nullopt;
}

QStringList sortedNames(const QList<FileItem>& items, SortKey key, bool ascending)
{
    QStringList result;
    for (const FileItem& item : RenameEngine::sorted(items, key, ascending))
        result.append(item.name);
    return result;
}

void sortLargestFirst(QList<FileItem>& items)
{
    // Asking for the name order both ways finds the ties: when neither item comes first, the path
    // decides. Each step answers false for equal items, as std::stable_sort needs.
    std::stable_sort(items.begin(), items.end(), [](const FileItem& a, const FileItem& b) {
        if (a.size != b.size)
            return a.size > b.size;
        // The file manager's name order (9 before 10), then the path.
        if (RenameEngine::byName(a, b, true))
            return true;
        if (RenameEngine::byName(b, a, true))
            return false;
        return a.path() < b.path();
    });
}

QString facts(const FileItem& item, const QDateTime& date)
{
    // A missing date reads "false", just like a wrong one, so an undated item of size 0 gives
    // "0|false|false".
    auto same = [&date](const std::optional<QDateTime>& moment) {
        return moment && *moment == date ? QStringLiteral("true") : QStringLiteral("false");
    };
    return QStringLiteral("%1|%2|%3").arg(item.size).arg(same(item.created), same(item.modified));
}

void write(const QMap<QString, QString>& files, const QString& folder)
{
    QDir().mkpath(folder);
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString full = QDir(folder).filePath(it.key());
        // A key may name a subfolder, as "box/in.txt" does, so the file's own parent is made too.
        QDir().mkpath(QFileInfo(full).absolutePath());
        // Written whole under a name of its own, then put in place: a reader
        // never sees half a file. (No flush to the disk: the files live as
        // long as the run.)
        const QString partial = full + QStringLiteral(".partial");
        QFile file(partial);
        const QByteArray bytes = it.value().toUtf8();
        // A short write counts as a failure: the partial file goes and the loop moves on to the
        // next text.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            file.remove();
            continue;
        }
        file.close();
        // QFile::rename won't replace an existing file, so the old one has to go first.
        QFile::remove(full);
        if (!QFile::rename(partial, full))
            QFile::remove(partial);
    }
}

QStringList names(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists())
        return {};
    // Hidden and System are asked for so that leftovers such as dot files and broken links show up
    // in the checks.
    QStringList result = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    std::sort(result.begin(), result.end());  // code units: capitals before small letters
    return result;
}

QString read(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one give the same text, so checks that must tell them apart need
    // contents.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QList<QAction*> menuItems(const QList<QMenu*>& menus)
{
    QList<QAction*> result;
    for (const QMenu* menu : menus) {
        // Null menus are skipped. The list only borrows the actions.
        if (menu)
            result.append(menu->actions());
    }
    return result;
}

void removeFolder(const QString& path)
{
    // isDir follows links, so a link to a folder is sorted out here and removed as a file, leaving
    // its target alone.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// An absolute name comes back unchanged, without the folder.
QString path(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

} // namespace Relabo::SelfTest
