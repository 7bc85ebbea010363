#pragma once

#include "Relabo/Engine/Proposal.h"
#include "Relabo/Engine/SortKey.h"
#include "Relabo/Rules/Rule.h"
#include "Relabo/Scan/FileItem.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QTimeZone>

class QAction;
class QMenu;

namespace Relabo::SelfTest {

// The shared fixtures of the renamer's checks. Made-up items live in
// folders that never exist ("/t", "/x", "/y", "/Users/me/Trip"); dates are
// made in UTC so no result depends on the machine's zone.

// The zone "UTC".
const QTimeZone& utc();
// A moment given by its fields on the Gregorian calendar in UTC.
QDateTime date(int year, int month, int day, int hour, int minute, int second);
// One file item per name in the folder: size 0, no dates.
QList<FileItem> items(const QStringList& names, const QString& folder);
// The engine's preview of the items under the rules (each switched on), in
// UTC, with the names on disk and the folders whose file systems ignore capitals.
QList<Proposal> preview(const QList<FileItem>& items, const QList<Rule::Kind>& kinds,
                        const QHash<QString, QSet<QString>>& existing = {}, const QSet<QString>& caseless = {});
// The new names of the names in "/t" under the rules.
QStringList newNames(const QStringList& names, const QList<Rule::Kind>& kinds);
// The problem of "a.txt" in "/t" with the text added before it.
std::optional<Problem> problem(const QString& adding);
QStringList sortedNames(const QList<FileItem>& items, SortKey key, bool ascending);
// Largest first; equal sizes by name the way the file manager orders them, then by path.
void sortLargestFirst(QList<FileItem>& items);
// "size|created is the date|modified is the date".
QString facts(const FileItem& item, const QDateTime& date);
// Writes each text (UTF-8) at its path relative to the folder, making folders; failures are left out.
void write(const QMap<QString, QString>& files, const QString& folder);
// The names directly inside a folder, hidden ones too, in code-unit order; none for a missing folder.
QStringList names(const QString& folder);
// The contents of a file as text; empty when it can't be read.
QString read(const QString& path);
// Every item of the menus, menu by menu.
QList<QAction*> menuItems(const QList<QMenu*>& menus);
// Removes a file or a folder with everything in it; failures are left alone.
void removeFolder(const QString& path);
// Joins a folder and a name.
QString path(const QString& folder, const QString& name);

} // namespace Relabo::SelfTest
