/*
 * Converts between dropped URLs, local paths and the system's byte paths, and builds the names and
 * wording that jobs use. The functions share no state, so they can be called in any order.
 */
#include "Holdra/Jobs/JobItems.h"

#include "Platform/Files/FileUrl.h"
#include "Platform/Files/PartialFile.h"
#include "Platform/Files/PlainReason.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <sys/stat.h>

namespace Holdra {

QString JobItems::pathOf(const QUrl& url)
{
    QString path = url.toLocalFile();
    // Stops at one character so the root stays "/"; "/a/b//" becomes "/a/b", whose last part
    // nameOf can then read.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

QString JobItems::nameOf(const QUrl& url) { return QFileInfo(pathOf(url)).fileName(); }

bool JobItems::folderAt(const QByteArray& path)
{
    struct stat st {};
    // lstat does not follow a link, so a link to a folder gives false, as does a path that can't
    // be read.
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QUrl JobItems::urlFor(const QByteArray& path, bool folder)
{
    return Platform::FileUrl::of(folder && !path.endsWith('/') ? path + '/' : path);
}

QByteArray JobItems::lastName(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

QByteArray JobItems::folderOf(const QByteArray& path)
{
    // Keeps at least one character: "/a/b" gives "/a", while "/a" has its slash at 0 and gives
    // "/".
    return path.left(std::max<qsizetype>(path.lastIndexOf('/'), 1));
}

QString JobItems::canonical(const QString& path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

QString JobItems::quoted(const QString& name) { return QStringLiteral("“%1”").arg(name); }

QString JobItems::reason(int error) { return Platform::PlainReason::of(error); }

QString JobItems::journalOf(const QString& journal)
{
    return journal.isEmpty() ? Platform::PartialFile::journalFolder() : journal;
}

QString JobItems::scratchPath(const QString& folder, const QString& suffix)
{
    return QDir(folder).filePath(QStringLiteral(".holdra-%1%2")
                                     .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
}

} // namespace Holdra
