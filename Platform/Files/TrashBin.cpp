#include "Platform/Files/TrashBin.h"

#include "Platform/Files/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

std::optional<struct stat> statOf(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

std::optional<struct stat> statOf(const QString& path) { return statOf(QFile::encodeName(path)); }

// The folder an absolute path lies in; "/" for the top's own entries.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// A folder that is really a folder, not a link to one, and ours alone.
bool isOwnFolder(const QString& path)
{
    const auto st = statOf(path);
    return st && S_ISDIR(st->st_mode) && st->st_uid == ::getuid() && (st->st_mode & 077) == 0;
}

// Makes the folder (closed to others) unless it is there; then it must be our own.
bool ensureOwnFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isOwnFolder(path);
}

// The home trash and its parts are the user's own: a real folder we can write in will do.
bool ensureHomeFolder(const QString& path)
{
    if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isWritable();
}

bool ensureParts(const TrashBin& bin)
{
    if (bin.top.isEmpty())
        return ensureHomeFolder(bin.files()) && ensureHomeFolder(bin.info());
    return ensureOwnFolder(bin.files()) && ensureOwnFolder(bin.info());
}

QString uid() { return QString::number(::getuid()); }

// The top of the file system the path lies on: the highest folder above it on the same device.
QByteArray topOf(const QByteArray& path, dev_t device)
{
    QByteArray current = folderOf(path);
    for (;;) {
        const QByteArray parent = folderOf(current);
        if (parent == current)
            return current;
        const auto st = statOf(parent);
        if (!st || st->st_dev != device)
            return current;
        current = parent;
    }
}

} // namespace

QString TrashBin::recordedPath(const QString& absolutePath) const
{
    return QFile::decodeName(recordedPath(QFile::encodeName(absolutePath)));
}

QByteArray TrashBin::recordedPath(const QByteArray& absolutePath) const
{
    if (top.isEmpty())
        return absolutePath;
    QByteArray below = QFile::encodeName(top);
    if (!below.endsWith('/'))
        below += '/';
    return absolutePath.startsWith(below) ? absolutePath.mid(below.size()) : absolutePath;
}

QString TrashBin::absolutePath(const QString& recordedPath) const
{
    if (recordedPath.startsWith(u'/') || top.isEmpty())
        return QDir::cleanPath(recordedPath.startsWith(u'/') ? recordedPath
                                                             : QFileInfo(folder).absolutePath() + u'/' + recordedPath);
    return QDir::cleanPath(top + u'/' + recordedPath);
}

TrashBin TrashBin::home() { return TrashBin{Paths::dataHome() + QStringLiteral("/Trash"), QString()}; }

std::optional<TrashBin> TrashBin::forItem(const QByteArray& path, QString* why)
{
    const auto say = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const auto item = statOf(folderOf(path));
    if (!item || !statOf(path))
        return say(QStringLiteral("It isn't there any more."));

    const TrashBin homeBin = home();
    QDir().mkpath(Paths::dataHome());
    if (!ensureHomeFolder(homeBin.folder))
        return say(QStringLiteral("The Trash can't be written to."));
    const auto homeStat = statOf(homeBin.folder);
    if (homeStat && homeStat->st_dev == item->st_dev) {
        if (!ensureParts(homeBin))
            return say(QStringLiteral("The Trash can't be written to."));
        return homeBin;
    }

    const auto volume = onVolume(QFile::decodeName(topOf(path, item->st_dev)));
    if (!volume || !ensureParts(*volume))
        return say(QStringLiteral("This disk has no Trash that can be used."));
    return volume;
}

std::optional<TrashBin> TrashBin::onVolume(const QString& top)
{
    // A shared ".Trash" counts only as a real, sticky folder: anybody could
    // have put a link or a plain folder there to catch others' files.
    const QString shared = top + QStringLiteral("/.Trash");
    if (const auto st = statOf(shared); st && S_ISDIR(st->st_mode) && (st->st_mode & S_ISVTX)) {
        const QString own = shared + u'/' + uid();
        if (ensureOwnFolder(own))
            return TrashBin{own, top};
    }
    const QString own = top + QStringLiteral("/.Trash-") + uid();
    if (ensureOwnFolder(own))
        return TrashBin{own, top};
    return std::nullopt;
}

std::optional<TrashBin> TrashBin::holding(const QString& trashedPath)
{
    QString path = trashedPath;
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const QFileInfo item(path);
    const QDir files = item.absoluteDir();
    if (files.dirName() != u"files")
        return std::nullopt;
    const QString folder = QFileInfo(files.absolutePath()).absolutePath();
    TrashBin bin{folder, QString()};
    if (!QFileInfo::exists(bin.info() + u'/' + item.fileName() + QStringLiteral(".trashinfo")))
        return std::nullopt;
    const QString name = QFileInfo(folder).fileName();
    if (name.startsWith(QStringLiteral(".Trash-")))
        bin.top = QFileInfo(folder).absolutePath();
    else if (QFileInfo(QFileInfo(folder).absolutePath()).fileName() == u".Trash")
        bin.top = QFileInfo(QFileInfo(folder).absolutePath()).absolutePath();
    return bin;
}

std::optional<TrashBin> TrashBin::named(const QByteArray& trashedPath)
{
    QByteArray path = trashedPath;
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const QByteArray files = folderOf(path);
    if (!files.endsWith("/files") || path.size() <= files.size() + 1)
        return std::nullopt;
    const QString folder = QFile::decodeName(folderOf(files));
    const QString name = QFileInfo(folder).fileName();
    const QString above = QFileInfo(folder).absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(home().folder))
        return home();
    if (name == QStringLiteral(".Trash-") + uid())
        return TrashBin{folder, above};
    if (name == uid() && QFileInfo(above).fileName() == u".Trash")
        return TrashBin{folder, QFileInfo(above).absolutePath()};
    return std::nullopt;
}

} // namespace Platform
