#include "Relabo/Scan/Scanner.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Image/DescriptorSource.h"
#include "Relabo/Engine/FileOrder.h"
#include "Relabo/Engine/NameFold.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTimeZone>

#include "Platform/Image/Vips.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Relabo {
namespace {

// What one status call tells of a path, without following a final link.
struct Status {
    bool isFolder = false;
    qint64 size = 0;
    std::optional<QDateTime> created;
    std::optional<QDateTime> modified;
    FileIdentity identity;
};

QDateTime fromStatx(const struct statx_timestamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(stamp.tv_sec) * 1000 + stamp.tv_nsec / 1000000, QTimeZone::utc());
}

std::optional<Status> status(const QString& path)
{
    struct statx st {};
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, FileIdentity::statusMask(), &st) != 0)
        return std::nullopt;
    Status result;
    result.isFolder = S_ISDIR(st.stx_mode);
    result.identity = FileIdentity::from(st);
    result.size = result.isFolder ? 0 : qint64(st.stx_size);
    if (st.stx_mask & STATX_BTIME)
        result.created = fromStatx(st.stx_btime);
    if (st.stx_mask & STATX_MTIME)
        result.modified = fromStatx(st.stx_mtime);
    return result;
}

// The path as written, with "." and ".." worked out and no trailing slash.
QString standardized(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

std::optional<FileItem> itemAt(const QString& path)
{
    const auto st = status(path);
    if (!st)
        return std::nullopt;
    FileItem item;
    item.id = QUuid::createUuid();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    item.directory = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    item.name = path.mid(slash + 1);
    item.isDirectory = st->isFolder;
    item.splitsExtension = !st->isFolder;
    item.size = st->size;
    item.created = st->created;
    item.modified = st->modified;
    item.identity = st->identity;
    if (!item.isDirectory && ToolKit::FileJobPlace::conforms(QUrl::fromLocalFile(path), QStringLiteral("public.image")))
        item.captured = Scanner::captureDate(QUrl::fromLocalFile(path));
    return item;
}

// The file viewer's order of paths: capitals ignored, numbers by value.
void sortLikeTheFileViewer(QStringList& paths)
{
    const QCollator collator = FileOrder::collator();
    std::stable_sort(paths.begin(), paths.end(),
                     [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

std::optional<QString> exifText(VipsImage* image, const char* field)
{
    if (vips_image_get_typeof(image, field) == 0)
        return std::nullopt;
    const char* value = nullptr;
    if (vips_image_get_string(image, field, &value) != 0 || !value)
        return std::nullopt;
    // libvips adds a description of the tag after the value: "2023:12:25 18:00:00 (2023:12:25 ..., ASCII, ...)".
    QString text = QString::fromUtf8(value);
    const qsizetype described = text.indexOf(QStringLiteral(" ("));
    if (described >= 0)
        text.truncate(described);
    return text.trimmed();
}

} // namespace

std::optional<FileItem> Scanner::item(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    return itemAt(standardized(url));
}

QList<FileItem> Scanner::items(const QList<QUrl>& urls, bool foldersAsItems, bool includeSubfolders)
{
    QList<FileItem> result;
    QSet<QString> seen;
    auto take = [&](std::optional<FileItem> item) {
        if (!item)
            return;
        const QString path = item->path();
        if (seen.contains(path))
            return;
        seen.insert(path);
        result.append(std::move(*item));
    };
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = standardized(url);
        const auto st = status(path);
        if (!st || !st->isFolder || foldersAsItems) {
            take(itemAt(path));
            continue;
        }
        for (const QUrl& file : files(QUrl::fromLocalFile(path), includeSubfolders))
            take(itemAt(file.toLocalFile()));
    }
    return result;
}

QList<QUrl> Scanner::files(const QUrl& folder, bool includeSubfolders)
{
    const QString root = standardized(folder);
    // Without QDir::Hidden, hidden files and hidden folders (and so what they hold) stay out.
    QDirIterator it(root, QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                    includeSubfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList paths;
    while (it.hasNext()) {
        const QString path = it.next();
        const auto st = status(path);
        if (st && st->isFolder)
            continue;
        paths.append(path);
    }
    sortLikeTheFileViewer(paths);
    QList<QUrl> urls;
    urls.reserve(paths.size());
    for (const QString& path : std::as_const(paths))
        urls.append(QUrl::fromLocalFile(path));
    return urls;
}

std::optional<QDateTime> Scanner::captureDate(const QUrl& url)
{
    // Opened once and read only through that descriptor: a pipe or a device
    // under a picture's name would hold the scan for ever, and one swapped
    // in after the check must not be read either.
    if (!url.isLocalFile())
        return std::nullopt;
    const Platform::RegularFile::Opened file = Platform::RegularFile::open(url.toLocalFile());
    if (file.descriptor < 0)
        return std::nullopt;
    const auto close = qScopeGuard([fd = file.descriptor] { ::close(fd); });
    const std::optional<vips::VSource> source = Platform::DescriptorSource::open(file.descriptor);
    // A BMP keeps no date of its own.
    if (!source || Platform::DescriptorSource::bmp(*source))
        return std::nullopt;
    // Opening reads the header and its metadata only; no pixels are decoded.
    VipsImage* image = vips_image_new_from_source(source->get_source(), "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!image) {
        vips_error_clear();
        return std::nullopt;
    }
    std::optional<QString> text = exifText(image, "exif-ifd2-DateTimeOriginal");
    if (!text || text->isEmpty())
        text = exifText(image, "exif-ifd2-DateTimeDigitized");
    g_object_unref(image);
    // Read from a photo cut or saved over meanwhile, it may be no date of its own.
    if (!text || text->isEmpty() || !Platform::DescriptorSource::intact(*source))
        return std::nullopt;
    const QDateTime taken = QDateTime::fromString(*text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    if (!taken.isValid())
        return std::nullopt;
    return taken;
}

QHash<QString, QSet<QString>> Scanner::names(const QSet<QString>& folders)
{
    QHash<QString, QSet<QString>> result;
    for (const QString& folder : folders) {
        const QDir dir(folder);
        if (!dir.exists() || !dir.isReadable())
            continue;
        QSet<QString> present;
        const QStringList entries =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        present.reserve(entries.size());
        for (const QString& name : entries)
            present.insert(NameFold::fold(name));
        result.insert(folder, present);
    }
    return result;
}

} // namespace Relabo
