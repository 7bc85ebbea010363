#include "Holdra/Shelf/FileBookmark.h"

#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQueue>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Holdra {
namespace {

// What makes a file the same file: where it lives and its number there. The
// birth time, where kept, tells a reused inode number from the original.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bornSeconds = 0;
    quint32 bornNanoseconds = 0;
    bool hasBirth = false;
    bool folder = false;

    bool sameAs(const Identity& other) const
    {
        if (device != other.device || inode != other.inode || folder != other.folder)
            return false;
        if (hasBirth && other.hasBirth)
            return bornSeconds == other.bornSeconds && bornNanoseconds == other.bornNanoseconds;
        return true;
    }
};

std::optional<Identity> identityOf(const QString& path, bool followLinks)
{
    struct statx info {};
    const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), flags, STATX_TYPE | STATX_INO | STATX_BTIME, &info)
        != 0)
        return std::nullopt;
    Identity identity;
    identity.device = makedev(info.stx_dev_major, info.stx_dev_minor);
    identity.inode = info.stx_ino;
    identity.folder = S_ISDIR(info.stx_mode);
    if (info.stx_mask & STATX_BTIME) {
        identity.hasBirth = true;
        identity.bornSeconds = info.stx_btime.tv_sec;
        identity.bornNanoseconds = info.stx_btime.tv_nsec;
    }
    return identity;
}

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

QJsonObject toJson(const Identity& identity)
{
    QJsonObject object{
        {QStringLiteral("dev"), QString::number(identity.device)},
        {QStringLiteral("ino"), QString::number(identity.inode)},
        {QStringLiteral("dir"), identity.folder},
    };
    if (identity.hasBirth)
        object.insert(QStringLiteral("born"),
                      QStringLiteral("%1.%2").arg(identity.bornSeconds).arg(identity.bornNanoseconds));
    return object;
}

std::optional<Identity> fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    bool deviceOk = false;
    bool inodeOk = false;
    Identity identity;
    identity.device = object.value(QStringLiteral("dev")).toString().toULongLong(&deviceOk);
    identity.inode = object.value(QStringLiteral("ino")).toString().toULongLong(&inodeOk);
    if (!deviceOk || !inodeOk)
        return std::nullopt;
    identity.folder = object.value(QStringLiteral("dir")).toBool();
    const QString born = object.value(QStringLiteral("born")).toString();
    if (!born.isEmpty()) {
        bool secondsOk = false;
        bool nanosOk = false;
        identity.bornSeconds = born.section(u'.', 0, 0).toLongLong(&secondsOk);
        identity.bornNanoseconds = born.section(u'.', 1, 1).toUInt(&nanosOk);
        identity.hasBirth = secondsOk && nanosOk;
    }
    return identity;
}

struct Bookmark {
    QString path;
    Identity identity;
    QList<Identity> folders;  // the parent first, then its parent, up to "/"
};

std::optional<Bookmark> parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    Bookmark bookmark;
    bookmark.path = object.value(QStringLiteral("path")).toString();
    const std::optional<Identity> identity = fromJson(object.value(QStringLiteral("file")));
    if (bookmark.path.isEmpty() || !QDir::isAbsolutePath(bookmark.path) || !identity)
        return std::nullopt;
    bookmark.identity = *identity;
    for (const QJsonValue& value : object.value(QStringLiteral("folders")).toArray()) {
        const std::optional<Identity> folder = fromJson(value);
        if (!folder)
            break;
        bookmark.folders.append(*folder);
    }
    return bookmark;
}

QString parentOf(const QString& path)
{
    const QString parent = QFileInfo(path).path();
    return parent == path ? QString() : parent;
}

// The entries of a folder, without "." and "..".
QStringList entriesOf(const QString& folder)
{
    QStringList names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << QFile::decodeName(name);
    }
    ::closedir(dir);
    return names;
}

// The entry of the folder that is the thing sought, looking one level deep.
std::optional<QString> findIn(const QString& folder, const Identity& sought)
{
    for (const QString& name : entriesOf(folder)) {
        const QString path = QDir(folder).filePath(name);
        const std::optional<Identity> identity = identityOf(path, false);
        if (identity && identity->sameAs(sought))
            return path;
    }
    return std::nullopt;
}

// Breadth first through the starting folders, never following links, never
// into hidden folders or onto another device, until the budget is spent.
std::optional<QString> search(const QStringList& starts, const Identity& sought)
{
    struct Visit {
        QString folder;
        int depth;
    };
    QQueue<Visit> queue;
    QSet<QPair<quint64, quint64>> seen;
    for (const QString& start : starts) {
        const std::optional<Identity> identity = identityOf(start, true);
        if (!identity || !identity->folder || identity->device != sought.device)
            continue;
        if (seen.contains({identity->device, identity->inode}))
            continue;
        seen.insert({identity->device, identity->inode});
        queue.enqueue({start, 0});
    }

    int budget = FileBookmark::searchBudget;
    while (!queue.isEmpty() && budget > 0) {
        const Visit visit = queue.dequeue();
        for (const QString& name : entriesOf(visit.folder)) {
            if (--budget < 0)
                break;
            const QString path = QDir(visit.folder).filePath(name);
            const std::optional<Identity> identity = identityOf(path, false);
            if (!identity)
                continue;
            if (identity->sameAs(sought))
                return path;
            if (!identity->folder || isLink(path) || name.startsWith(u'.') || visit.depth + 1 > FileBookmark::searchDepth)
                continue;
            if (identity->device != sought.device || seen.contains({identity->device, identity->inode}))
                continue;
            seen.insert({identity->device, identity->inode});
            queue.enqueue({path, visit.depth + 1});
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> FileBookmark::make(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<Identity> identity = identityOf(absolute, true);
    if (!identity)
        return std::nullopt;
    QJsonArray folders;
    for (QString folder = parentOf(absolute); !folder.isEmpty(); folder = parentOf(folder)) {
        const std::optional<Identity> above = identityOf(folder, true);
        if (!above)
            break;
        folders.append(toJson(*above));
    }
    const QJsonObject object{
        {QStringLiteral("path"), absolute},
        {QStringLiteral("file"), toJson(*identity)},
        {QStringLiteral("folders"), folders},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FileBookmark::Found> FileBookmark::resolve(const QByteArray& bookmark)
{
    return resolve(bookmark, {Platform::Paths::home(), Platform::Paths::desktop(), Platform::Paths::documents(),
                              Platform::Paths::downloads()});
}

namespace {

std::optional<FileBookmark::Found> find(const QByteArray& bytes, const QStringList& usualFolders, bool wide)
{
    const std::optional<Bookmark> bookmark = parse(bytes);
    if (!bookmark)
        return std::nullopt;

    // Where it was.
    if (const std::optional<Identity> here = identityOf(bookmark->path, true); here && here->sameAs(bookmark->identity))
        return FileBookmark::Found{bookmark->path, false};

    const QString name = QFileInfo(bookmark->path).fileName();
    const auto lookIn = [&](const QString& folder) -> std::optional<FileBookmark::Found> {
        if (const std::optional<Identity> there = identityOf(QDir(folder).filePath(name), true);
            there && there->sameAs(bookmark->identity))
            return FileBookmark::Found{QDir(folder).filePath(name), true};
        if (const std::optional<QString> found = findIn(folder, bookmark->identity))
            return FileBookmark::Found{*found, true};
        return std::nullopt;
    };

    // The nearest folder above that is still where it was, and how far up it is.
    QString nearest;
    int level = -1;
    {
        QString folder = parentOf(bookmark->path);
        for (int up = 0; up < bookmark->folders.size() && !folder.isEmpty(); ++up, folder = parentOf(folder)) {
            const std::optional<Identity> identity = identityOf(folder, true);
            if (identity && identity->sameAs(bookmark->folders[up])) {
                nearest = folder;
                level = up;
                break;
            }
        }
    }

    if (level == 0) {
        // Renamed in its own folder.
        if (auto found = lookIn(nearest))
            return found;
    } else if (level > 0) {
        // A folder on the way was renamed or moved within the one above it:
        // follow the folders down by who they are, not by name.
        QString folder = nearest;
        int down = level - 1;
        for (; down >= 0; --down) {
            const std::optional<QString> next = findIn(folder, bookmark->folders[down]);
            if (!next)
                break;
            folder = *next;
        }
        if (down < 0) {
            if (auto found = lookIn(folder))
                return found;
        }
    }

    if (!wide)
        return std::nullopt;
    // Last resort: a bounded look around the old place and the usual folders.
    QStringList starts;
    if (!nearest.isEmpty())
        starts << nearest;
    starts << usualFolders;
    if (const std::optional<QString> found = search(starts, bookmark->identity))
        return FileBookmark::Found{*found, true};
    return std::nullopt;
}

} // namespace

std::optional<FileBookmark::Found> FileBookmark::resolveNearby(const QByteArray& bytes)
{
    return find(bytes, {}, false);
}

std::optional<FileBookmark::Found> FileBookmark::resolve(const QByteArray& bytes, const QStringList& usualFolders)
{
    return find(bytes, usualFolders, true);
}

} // namespace Holdra
