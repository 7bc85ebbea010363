#include "Holdra/Shelf/SavedList.h"

#include "Holdra/Shelf/ShelfFile.h"
#include "Platform/Files/SetAside.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

namespace Holdra {
namespace {

Q_LOGGING_CATEGORY(shelfLog, "com.tavrel.holdra")

} // namespace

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
    QFile file(listPath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    file.close();

    const std::optional<ShelfFile> list = ShelfFile::decoded(bytes);
    if (!list) {
        m_foundUnreadable = true;
        // Set aside under a free name, never over an earlier one. If it
        // cannot be moved aside, it is never written over: the shelf works
        // on, but only in memory.
        // The newest damaged list takes "items-unreadable.json" (what one
        // looks at first); an older one moves on to the next free number.
        if (QFileInfo::exists(unreadablePath())) {
            int n = 2;
            QString older;
            do
                older = QDir(m_folder).filePath(QStringLiteral("items-unreadable %1.json").arg(n++));
            while (QFileInfo::exists(older));
            QFile::rename(unreadablePath(), older);
        }
        if (!Platform::SetAside::move(listPath(), QFileInfo(unreadablePath()).fileName())) {
            m_locked = true;
            qCWarning(shelfLog, "Holdra couldn't set its unreadable list aside: %s", std::strerror(errno));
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
    const auto fail = [](const QString& why) {
        qCWarning(shelfLog, "Holdra couldn't save its list: %s", qUtf8Printable(why));
    };
    if (m_locked) {
        fail(QStringLiteral("the unreadable list in its place could not be set aside"));
        return;
    }
    if (!QDir().mkpath(m_folder)) {
        fail(QStringLiteral("its folder could not be made"));
        return;
    }
    ShelfFile list;
    list.items = items;
    list.carried = m_carried;
    list.version = m_version;
    list.extra = m_extra;
    const QByteArray bytes = list.encoded();
    QSaveFile file(listPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        fail(file.errorString());
        file.cancelWriting();
        return;
    }
    if (!file.commit())
        fail(file.errorString());
}

} // namespace Holdra
