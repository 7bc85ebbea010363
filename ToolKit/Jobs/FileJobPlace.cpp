#include "ToolKit/Jobs/FileJobPlace.h"

#include "Platform/Files/ByteCount.h"
#include "Platform/Files/FileTypes.h"
#include "Platform/Files/FileUrl.h"
#include "Platform/Files/NoReplace.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Jobs/MadeOutputs.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace ToolKit {
namespace {

// The path with links resolved as far as the path exists, so a folder seen
// through a symbolic link compares equal to the folder itself.
QString resolved(const QString& path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        rest.prepend(QFileInfo(existing).fileName());
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            break;
        existing = parent;
    }
    QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = existing;
    for (const QString& part : rest)
        canonical = QDir(canonical).filePath(part);
    return QDir::cleanPath(canonical);
}

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// Names are worked on as the system's bytes, so a name that is not UTF-8
// keeps its own. A point is one byte in UTF-8 as in any name, so the base
// and the extension split as FileJobPlace::splitName() splits the text.
std::pair<QByteArray, QByteArray> splitBytes(const QByteArray& name)
{
    const qsizetype dot = name.lastIndexOf('.');
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QByteArray()};
    return {name.left(dot), name.mid(dot + 1)};
}

QByteArray candidate(const QByteArray& base, const QByteArray& extension, int counter)
{
    QByteArray name = base;
    if (counter > 1)
        name += ' ' + QByteArray::number(counter);
    if (!extension.isEmpty())
        name += '.' + extension;
    return name;
}

QByteArray pathIn(const QUrl& folder, const QByteArray& name)
{
    const QByteArray above = Platform::FileUrl::path(folder);
    return above.endsWith('/') ? above + name : above + '/' + name;
}

template <typename Take>
std::optional<QUrl> takeFirstFree(const QByteArray& name, const QUrl& folder, int* error, Take take)
{
    int ignored = 0;
    if (!error)
        error = &ignored;
    *error = 0;
    const auto [base, extension] = splitBytes(name);
    for (int counter = 1; counter < 100000; ++counter) {
        const QByteArray path = pathIn(folder, candidate(base, extension, counter));
        if (Platform::NoReplace::taken(path))
            continue;
        if (take(path))
            return Platform::FileUrl::of(path);
        // Taken at the failing call: the look that follows sets errno again.
        const int cause = errno;
        if (!Platform::NoReplace::taken(path)) {
            // Failed for another reason than the name being taken: the caller
            // learns the take's own error, as a value and in errno.
            *error = cause;
            errno = cause;
            return std::nullopt;
        }
    }
    errno = EEXIST;
    return std::nullopt;
}

std::optional<QUrl> publishTelling(const QByteArray& finishedPath, const QByteArray& name, const QUrl& folder,
                                   int* error, const Platform::WrittenTree* inside)
{
    const std::optional<Platform::EntryStamp> finished =
        inside && inside->top() ? inside->top() : Platform::EntryStamp::at(finishedPath);
    const std::optional<QUrl> placed = takeFirstFree(
        name, folder, error, [&](const QByteArray& path) { return Platform::NoReplace::rename(finishedPath, path); });
    if (placed)
        MadeOutputs::tellNamed(Platform::FileUrl::path(*placed), finished, inside);
    return placed;
}

} // namespace

QUrl FileJobPlace::holding()
{
    static const QUrl url = folderUrl(QDir(Platform::Paths::privateFolder()).filePath(QStringLiteral("ChipHolding")));
    return url;
}

QUrl FileJobPlace::folder(const QUrl& beside)
{
    const QString original = beside.toLocalFile();
    const QString parent = QFileInfo(QDir::cleanPath(original)).absolutePath();
    const QUrl downloads = folderUrl(Platform::Paths::downloads());
    if (isInside(resolved(parent), resolved(holding().toLocalFile())))
        return downloads;
    if (!Platform::Paths::isWritableFolder(parent))
        return downloads;
    return folderUrl(parent);
}

QUrl FileJobPlace::unused(const QString& name, const QUrl& folder) { return unused(QFile::encodeName(name), folder); }

QUrl FileJobPlace::unused(const QByteArray& name, const QUrl& folder)
{
    const auto [base, extension] = splitBytes(name);
    for (int counter = 1;; ++counter) {
        const QByteArray path = pathIn(folder, candidate(base, extension, counter));
        if (!Platform::NoReplace::taken(path))
            return Platform::FileUrl::of(path);
    }
}

std::optional<QUrl> FileJobPlace::claim(const QString& name, const QUrl& folder, int* error)
{
    // Made of text, the path reads back as text.
    return takeFirstFree(QFile::encodeName(name), folder, error, [](const QByteArray& path) {
        return Platform::NoReplace::createFile(QFile::decodeName(path));
    });
}

std::optional<QUrl> FileJobPlace::publish(const QString& finishedPath, const QString& name, const QUrl& folder,
                                          int* error)
{
    return publish(QFile::encodeName(finishedPath), QFile::encodeName(name), folder, error);
}

std::optional<QUrl> FileJobPlace::publish(const QByteArray& finishedPath, const QByteArray& name, const QUrl& folder,
                                          int* error)
{
    return publishTelling(finishedPath, name, folder, error, nullptr);
}

std::optional<QUrl> FileJobPlace::publish(const QByteArray& finishedPath, const QByteArray& name, const QUrl& folder,
                                          const Platform::WrittenTree& inside, int* error)
{
    return publishTelling(finishedPath, name, folder, error, &inside);
}

QString FileJobPlace::extension(const QUrl& file)
{
    QString path = file.toLocalFile();
    if (path.endsWith(u'/'))
        path.chop(1);
    return splitName(QFileInfo(path).fileName()).second.toLower();
}

QSet<QString> FileJobPlace::extensions(const QList<QUrl>& files)
{
    QSet<QString> result;
    for (const QUrl& url : files)
        result.insert(extension(url));
    return result;
}

QString FileJobPlace::size(qint64 bytes) { return Platform::ByteCount::format(bytes); }

bool FileJobPlace::conforms(const QUrl& file, const QString& type)
{
    const QString path = file.toLocalFile();
    if (path.isEmpty() || path.endsWith(u'/'))
        return false;
    const QString extension = splitName(QFileInfo(path).fileName()).second;
    return Platform::FileTypes::conforms(Platform::FileTypes::forExtension(extension), type);
}

bool FileJobPlace::isFolder(const QUrl& file)
{
    struct stat st {};
    QString path = file.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

qint64 FileJobPlace::size(const QUrl& of)
{
    struct stat st {};
    QString path = of.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // A link is measured by what it points to: its own few bytes say
    // nothing about the file a job will read.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return static_cast<qint64>(st.st_size);
}

std::pair<QString, QString> FileJobPlace::splitName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return {name, QString()};
    return {name.left(dot), name.mid(dot + 1)};
}

QUrl FileJobPlace::folderUrl(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    if (!clean.endsWith(u'/'))
        clean += u'/';
    return QUrl::fromLocalFile(clean);
}

} // namespace ToolKit
