#include "Holdra/Shelf/SavedList.h"

#include "Holdra/Shelf/ShelfFile.h"
#include "Holdra/Shelf/ShelfLog.h"
#include "Platform/Files/SetAside.h"
#include "Platform/Files/StoreFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace Holdra {

SavedList::SavedList(const QString& folder)
    : m_folder(folder)
{
}

QString SavedList::listPath() const { return QDir(m_folder).filePath(QStringLiteral("items.json")); }

QString SavedList::unreadablePath() const { return QDir(m_folder).filePath(QStringLiteral("items-unreadable.json")); }

std::optional<QList<ShelfItem>> SavedList::read()
{
    m_carried.clear();
    m_version = ShelfFile::currentVersion;
    m_extra = {};
    m_locked = false;
    m_toldLocked = false;
    // Read without waiting and only so far: a pipe, a device, a folder or a
    // file we may not read is no list, and is set aside as an unreadable one.
    const Platform::StoreFile::Contents contents = Platform::StoreFile::read(listPath());
    if (contents.state == Platform::StoreFile::State::missing)
        return std::nullopt;
    const std::optional<ShelfFile> list = contents.state == Platform::StoreFile::State::read
                                              ? ShelfFile::decoded(contents.bytes)
                                              : std::nullopt;
    if (!list) {
        m_foundUnreadable = true;
        // Set aside under a free name, never over an earlier one. If it
        // cannot be moved aside, it is never written over: the shelf works
        // on, but only in memory.
        // The newest damaged list takes "items-unreadable.json" (what one
        // looks at first); an older one moves on to the next free number.
        const auto taken = [](const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); };
        if (taken(unreadablePath())) {
            int n = 2;
            QString older;
            do
                older = QDir(m_folder).filePath(QStringLiteral("items-unreadable %1.json").arg(n++));
            while (taken(older));
            QFile::rename(unreadablePath(), older);
        }
        if (!Platform::SetAside::move(listPath(), QFileInfo(unreadablePath()).fileName())) {
            m_locked = true;
            m_toldLocked = true;
            qCWarning(shelfLog, "Holdra couldn't set its unreadable list aside (%s); the shelf is kept in memory only",
                      std::strerror(errno));
        } else {
            qCWarning(shelfLog, "Holdra's list couldn't be read; it was set aside as %s",
                      qUtf8Printable(QFileInfo(unreadablePath()).fileName()));
        }
        return std::nullopt;
    }
    m_carried = list->carried;
    m_version = list->version;
    m_extra = list->extra;
    return list->items;
}

void SavedList::write(const QList<ShelfItem>& items)
{
    // Said once, not at every change: the shelf works on in memory.
    if (m_locked) {
        if (!m_toldLocked)
            qCWarning(shelfLog, "Holdra couldn't save its list: the unreadable list in its place could not be set aside");
        m_toldLocked = true;
        return;
    }
    ShelfFile list;
    list.items = items;
    list.carried = m_carried;
    list.version = m_version;
    list.extra = m_extra;
    QString why;
    if (!Platform::StoreFile::write(listPath(), list.encoded(), 0666, &why))
        qCWarning(shelfLog, "Holdra couldn't save its list: %s", qUtf8Printable(why));
}

} // namespace Holdra
