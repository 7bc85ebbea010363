#include "Holdra/Shelf/KeptFolder.h"

#include "Holdra/Shelf/FileBookmark.h"
#include "Holdra/Shelf/FileLookups.h"
#include "Holdra/Shelf/KeptNames.h"
#include "Holdra/Shelf/ShelfItem.h"
#include "Platform/Files/PlainReason.h"
#include "Platform/Files/SavedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <sys/stat.h>

namespace Holdra {
namespace {

void removeAnything(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode))
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

KeptFolder::KeptFolder(const QString& shelfFolder)
    : m_path(QDir(shelfFolder).filePath(QStringLiteral("Kept")))
{
}

QString KeptFolder::path() const { return m_path; }

bool KeptFolder::contains(const QString& path) const
{
    return FileLookups::canonicalPath(path).startsWith(FileLookups::canonicalPath(m_path) + u'/');
}

bool KeptFolder::isItemFolder(const QString& path) const
{
    return readsAsId(QFileInfo(path).fileName())
           && FileLookups::canonicalPath(QFileInfo(path).path()) == FileLookups::canonicalPath(m_path);
}

bool KeptFolder::readsAsId(const QString& name)
{
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return form.match(name).hasMatch();
}

std::optional<KeptFolder::Written> KeptFolder::write(const QString& baseName, const QString& extension,
                                                     const QByteArray& bytes, const QSet<QString>& takenNames,
                                                     QString* why)
{
    Written written;
    written.id = QUuid::createUuid();
    const QString folder = QDir(m_path).filePath(ShelfItem::idText(written.id));
    written.path = QDir(folder).filePath(KeptNames::freeName(baseName, extension, takenNames));
    const auto fail = [&](const QString& reason) -> std::optional<Written> {
        QDir(folder).removeRecursively();
        if (why)
            *why = reason;
        return std::nullopt;
    };
    errno = 0;
    if (!QDir().mkpath(folder))
        return fail(Platform::PlainReason::of(errno));
    if (const auto failure = Platform::SavedFile::write(written.path, bytes))
        return fail(failure->reason());
    const std::optional<QByteArray> bookmark = FileBookmark::make(written.path);
    if (!bookmark)
        return fail(QStringLiteral("Its bookmark couldn't be made."));
    written.bookmark = *bookmark;
    return written;
}

std::optional<QUrl> KeptFolder::newItemFolder(QString* why)
{
    const QString folder = QDir(m_path).filePath(ShelfItem::idText(QUuid::createUuid()));
    errno = 0;
    if (!QDir().mkpath(folder)) {
        if (why)
            *why = Platform::PlainReason::of(errno);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(folder + u'/');
}

void KeptFolder::discard(const QString& path, const std::function<bool(const QString&)>& bin)
{
    // Often the only copy of what was dropped: it goes to the bin, so a slip
    // can be undone from the file manager. A bin that refuses it leaves the
    // old way, deleting it, rather than a file nothing points at.
    if (!QFileInfo::exists(path) || !bin(path)) {
        if (QFileInfo::exists(path))
            qWarning("The shelf's own file %s could not go to the bin; it was deleted.", qPrintable(path));
        removeAnything(path);
    }
    const QString parent = QFileInfo(path).path();
    if (isItemFolder(parent)) {
        const QDir folder(parent);
        if (folder.exists()
            && folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            QDir().rmdir(parent);
    }
}

void KeptFolder::removeUnused(const QSet<QString>& inUse)
{
    const QDir kept(m_path);
    if (!kept.exists())
        return;
    const QStringList names = kept.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString path = kept.filePath(name);
        if (isItemFolder(path) && !inUse.contains(FileLookups::canonicalPath(path)))
            QDir(path).removeRecursively();
    }
}

} // namespace Holdra
