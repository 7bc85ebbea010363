#include "Holdra/Shelf/FileLookups.h"

#include "Holdra/Shelf/FileBookmark.h"
#include "Platform/Files/Paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <sys/stat.h>

namespace Holdra {
namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isInside(const QString& path, const QString& folder) { return path.startsWith(folder + u'/'); }

QString described(const QMimeType& type)
{
    if (!type.isValid() || type.isDefault() || type.name() == u"application/x-zerosize")
        return {};
    QString comment = type.comment().trimmed();
    if (!comment.isEmpty())
        comment[0] = comment[0].toUpper();
    return comment;
}

} // namespace

QString FileLookups::canonicalPath(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!QFileInfo::exists(existing)) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        rest.prepend(QFileInfo(existing).fileName());
        existing = parent;
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    for (const QString& segment : rest)
        canonical = QDir(canonical).filePath(segment);
    return QDir::cleanPath(canonical);
}

bool FileLookups::exists(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool FileLookups::isInTrash(const QString& path)
{
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& segment : segments) {
        if (segment == u".Trash" || segment == u".Trashes")
            return true;
        if (segment.startsWith(u".Trash-") && isDigits(QStringView(segment).mid(7)))
            return true;
    }
    const QString homeBin = canonicalPath(Platform::Paths::dataHome() + QStringLiteral("/Trash"));
    return isInside(canonicalPath(path), homeBin);
}

std::optional<FileLookups::Resolution> FileLookups::resolve(const ShelfItem& item)
{
    return resolve(item, {});
}

std::optional<FileLookups::Resolution> FileLookups::resolve(const ShelfItem& item, const QStringList& usualFolders)
{
    return resolveWith(item, [&](const QByteArray& bookmark) {
        return usualFolders.isEmpty() ? FileBookmark::resolve(bookmark) : FileBookmark::resolve(bookmark, usualFolders);
    });
}

std::optional<FileLookups::Resolution> FileLookups::resolveNearby(const ShelfItem& item)
{
    return resolveWith(item, &FileBookmark::resolveNearby);
}

QString FileLookups::searchStamp(const ShelfItem& item)
{
    QString folder = QFileInfo(QDir::cleanPath(item.path)).path();
    while (!folder.isEmpty()) {
        const QFileInfo info(folder);
        if (info.isDir())
            return folder + u'|' + QString::number(info.lastModified().toMSecsSinceEpoch());
        const QString up = info.path();
        if (up == folder)
            break;
        folder = up;
    }
    return {};
}

std::optional<FileLookups::Resolution>
FileLookups::resolveWith(const ShelfItem& item,
                         const std::function<std::optional<FileBookmark::Found>(const QByteArray&)>& finder)
{
    const QString savedPath = QDir::cleanPath(item.path);
    if (!item.bookmark.isEmpty()) {
        const auto found = finder(item.bookmark);
        if (found && exists(found->path) && !isInTrash(found->path)) {
            const bool moved = canonicalPath(found->path) != canonicalPath(savedPath);
            Resolution resolution{found->path, std::nullopt, moved};
            if (found->stale || moved)
                resolution.newBookmark = FileBookmark::make(found->path);
            return resolution;
        }
    }
    // The bookmark is empty, lost its file, or found it in a bin: the saved
    // path decides, so a file saved over by an application is still found.
    if (exists(savedPath) && !isInTrash(savedPath))
        return Resolution{savedPath, FileBookmark::make(savedPath), false};
    return std::nullopt;
}

bool FileLookups::sameFile(const QString& a, const QString& b)
{
    if (canonicalPath(a) == canonicalPath(b))
        return true;
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

QString FileLookups::kindDescription(const QString& path, bool isFolder)
{
    if (isFolder)
        return QStringLiteral("Folder");
    static const QMimeDatabase types;
    if (const QString text = described(types.mimeTypeForFile(path)); !text.isEmpty())
        return text;
    if (const QString text = described(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension)); !text.isEmpty())
        return text;
    return QStringLiteral("Document");
}

} // namespace Holdra
