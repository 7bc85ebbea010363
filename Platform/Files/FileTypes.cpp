#include "Platform/Files/FileTypes.h"

#include <QHash>
#include <QMimeDatabase>

namespace Platform {
namespace {

struct TypeEntry {
    const char* type;
    const char* parents;     // space-separated direct parents
    const char* extensions;  // space-separated, usual one first
    const char* mime;
};

// Kept in step with the names the tools and the ranking table use.
constexpr TypeEntry kTypes[] = {
    {"public.item", "", "", ""},
    {"public.content", "", "", ""},
    {"public.data", "public.item", "", "application/octet-stream"},
    {"public.folder", "public.item", "", "inode/directory"},
    {"public.text", "public.data public.content", "", "text/plain"},
    {"public.plain-text", "public.text", "txt text", "text/plain"},
    {"net.daringfireball.markdown", "public.plain-text", "md markdown", "text/markdown"},
    {"public.comma-separated-values-text", "public.plain-text", "csv", "text/csv"},
    {"public.json", "public.text", "json", "application/json"},
    {"public.html", "public.text", "html htm", "text/html"},
    {"public.source-code", "public.plain-text", "", ""},
    {"public.rtf", "public.text", "rtf", "application/rtf"},
    {"public.image", "public.data public.content", "", ""},
    {"public.jpeg", "public.image", "jpeg jpg jpe", "image/jpeg"},
    {"public.png", "public.image", "png", "image/png"},
    {"com.compuserve.gif", "public.image", "gif", "image/gif"},
    {"public.tiff", "public.image", "tiff tif", "image/tiff"},
    {"com.microsoft.bmp", "public.image", "bmp", "image/bmp"},
    {"public.heif-standard", "public.image", "heif", "image/heif"},
    {"public.heic", "public.heif-standard", "heic", "image/heic"},
    {"public.avif", "public.image", "avif", "image/avif"},
    {"org.webmproject.webp", "public.image", "webp", "image/webp"},
    {"public.svg-image", "public.image", "svg", "image/svg+xml"},
    {"com.adobe.pdf", "public.data public.composite-content", "pdf", "application/pdf"},
    {"public.composite-content", "public.content", "", ""},
    {"public.audiovisual-content", "public.data public.content", "", ""},
    {"public.movie", "public.audiovisual-content", "", ""},
    {"public.video", "public.movie", "", ""},
    {"public.mpeg-4", "public.movie", "mp4 m4v", "video/mp4"},
    {"com.apple.quicktime-movie", "public.movie", "mov qt", "video/quicktime"},
    {"public.avi", "public.movie", "avi", "video/x-msvideo"},
    {"org.matroska.mkv", "public.movie", "mkv", "video/x-matroska"},
    {"org.webmproject.webm", "public.movie", "webm", "video/webm"},
    {"public.mpeg", "public.movie", "mpg mpeg", "video/mpeg"},
    {"public.audio", "public.audiovisual-content", "", ""},
    {"public.mp3", "public.audio", "mp3", "audio/mpeg"},
    {"com.apple.m4a-audio", "public.audio", "m4a", "audio/mp4"},
    {"com.microsoft.waveform-audio", "public.audio", "wav", "audio/x-wav"},
    {"public.aiff-audio", "public.audio", "aiff aif", "audio/x-aiff"},
    {"org.xiph.flac", "public.audio", "flac", "audio/flac"},
    {"public.ogg-audio", "public.audio", "ogg oga", "audio/ogg"},
    {"public.aac-audio", "public.audio", "aac", "audio/aac"},
    {"public.archive", "public.data", "", ""},
    {"public.zip-archive", "public.archive", "zip", "application/zip"},
    {"public.tar-archive", "public.archive", "tar", "application/x-tar"},
    {"org.gnu.gnu-zip-archive", "public.archive", "gz gzip", "application/gzip"},
    {"org.7-zip.7-zip-archive", "public.archive", "7z", "application/x-7z-compressed"},
    {"com.rarlab.rar-archive", "public.archive", "rar", "application/vnd.rar"},
};

struct Table {
    QHash<QString, const TypeEntry*> byType;
    QHash<QString, QString> byExtension;
    QHash<QString, QString> byMime;

    Table()
    {
        for (const TypeEntry& entry : kTypes) {
            byType.insert(QString::fromLatin1(entry.type), &entry);
            for (const QString& ext : QString::fromLatin1(entry.extensions).split(u' ', Qt::SkipEmptyParts))
                byExtension.insert(ext, QString::fromLatin1(entry.type));
            const QString mime = QString::fromLatin1(entry.mime);
            if (!mime.isEmpty() && !byMime.contains(mime))
                byMime.insert(mime, QString::fromLatin1(entry.type));
        }
    }
};

const Table& table()
{
    static const Table instance;
    return instance;
}

// A type for an extension that our table lacks, from shared-mime-info.
QString fromMimeDatabase(const QString& extension)
{
    static const QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!mime.isValid() || mime.isDefault())
        return {};
    const QString name = mime.name();
    if (const auto known = table().byMime.value(name); !known.isEmpty())
        return known;
    for (const QString& parent : mime.allAncestors()) {
        if (const auto known = table().byMime.value(parent); !known.isEmpty())
            return known;
    }
    if (name.startsWith(u"image/"))
        return QStringLiteral("public.image");
    if (name.startsWith(u"video/"))
        return QStringLiteral("public.movie");
    if (name.startsWith(u"audio/"))
        return QStringLiteral("public.audio");
    if (name.startsWith(u"text/"))
        return QStringLiteral("public.plain-text");
    return QStringLiteral("public.data");
}

} // namespace

QString FileTypes::forExtension(const QString& extension)
{
    const QString lower = extension.toLower();
    if (lower.isEmpty())
        return {};
    if (const QString known = table().byExtension.value(lower); !known.isEmpty())
        return known;
    return fromMimeDatabase(lower);
}

QString FileTypes::forMimeType(const QString& mime) { return table().byMime.value(mime); }

bool FileTypes::conforms(const QString& type, const QString& to)
{
    if (type.isEmpty() || to.isEmpty())
        return false;
    if (type == to)
        return true;
    const TypeEntry* entry = table().byType.value(type);
    if (!entry)
        return false;
    for (const QString& parent : QString::fromLatin1(entry->parents).split(u' ', Qt::SkipEmptyParts)) {
        if (conforms(parent, to))
            return true;
    }
    return false;
}

QString FileTypes::preferredExtension(const QString& type)
{
    const QStringList all = extensions(type);
    return all.isEmpty() ? QString() : all.first();
}

QStringList FileTypes::extensions(const QString& type)
{
    const TypeEntry* entry = table().byType.value(type);
    return entry ? QString::fromLatin1(entry->extensions).split(u' ', Qt::SkipEmptyParts) : QStringList();
}

QString FileTypes::mimeType(const QString& type)
{
    const TypeEntry* entry = table().byType.value(type);
    return entry ? QString::fromLatin1(entry->mime) : QString();
}

} // namespace Platform
