#include "Platform/Desktop/DesktopEntries.h"

#include "Platform/Desktop/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace Platform {
namespace {

struct Entry {
    QString fileName;  // without ".desktop"
    QString name;
    QString windowClass;
};

// The plain "Name" and "StartupWMClass" of the [Desktop Entry] group.
std::optional<Entry> readEntry(const QString& path)
{
    const auto keys = DesktopEntry::read(path);
    if (!keys || keys->value(QStringLiteral("Name")).isEmpty())
        return std::nullopt;
    return Entry{QFileInfo(path).completeBaseName(), keys->value(QStringLiteral("Name")),
                 keys->value(QStringLiteral("StartupWMClass"))};
}

QList<Entry> scan()
{
    QList<Entry> found;
    for (const QString& folder : DesktopEntries::folders()) {
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            if (auto entry = readEntry(files.next()))
                found.append(*entry);
        }
    }
    return found;
}

// The entries, read again only when a folder's contents change: the lookup
// runs when a drag begins, and a desktop holds hundreds of entries.
QList<Entry> entries()
{
    static QMutex lock;
    static QList<Entry> cached;
    static QStringList stamp;
    QStringList now;
    for (const QString& folder : DesktopEntries::folders()) {
        const QFileInfo info(folder);
        now << folder + u'@' + QString::number(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1);
    }
    const QMutexLocker locked(&lock);
    if (now != stamp) {
        cached = scan();
        stamp = now;
    }
    return cached;
}

} // namespace

QStringList DesktopEntries::folders()
{
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<QString> DesktopEntries::nameOf(const QString& windowClass)
{
    if (windowClass.isEmpty())
        return std::nullopt;
    const QList<Entry> all = entries();
    for (const Entry& entry : all) {
        if (entry.windowClass.compare(windowClass, Qt::CaseInsensitive) == 0)
            return entry.name;
    }
    for (const Entry& entry : all) {
        if (entry.fileName.compare(windowClass, Qt::CaseInsensitive) == 0)
            return entry.name;
    }
    return std::nullopt;
}

QString DesktopEntries::displayName(const QString& windowClass)
{
    return nameOf(windowClass).value_or(windowClass);
}

} // namespace Platform
