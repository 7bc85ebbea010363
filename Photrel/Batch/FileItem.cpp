#include "Photrel/Batch/FileItem.h"

#include "Photrel/Engine/Render.h"
#include "ToolKit/Jobs/FileJobPlace.h"
#include "Platform/Files/FileTypes.h"
#include "Platform/Image/Vips.h"
#include "Platform/Image/VipsRuntime.h"

#include <QFileInfo>

namespace Photrel {
namespace {

void* collectSuffixes(void* loaderClass, void* into, void*)
{
    auto* suffixes = static_cast<QSet<QString>*>(into);
    const auto* foreign = static_cast<VipsForeignClass*>(loaderClass);
    for (const char* const* suffix = foreign->suffs; suffix && *suffix; ++suffix)
        suffixes->insert(QString::fromUtf8(*suffix).remove(u'.').toLower());
    return nullptr;
}

} // namespace

const QSet<QString>& FileItem::readableTypes()
{
    static const QSet<QString> types = [] {
        QSet<QString> result;
        if (!Platform::VipsRuntime::ensureEveryFormat())
            return result;
        QSet<QString> suffixes;
        vips_foreign_map("VipsForeignLoad", collectSuffixes, &suffixes, nullptr);
        for (const QString& suffix : suffixes) {
            const QString type = Platform::FileTypes::forExtension(suffix);
            // Documents that libvips can also render (PDF) are not pictures here.
            if (!type.isEmpty() && Platform::FileTypes::conforms(type, QStringLiteral("public.image")))
                result.insert(type);
        }
        // Read by our own BMP reader, not by a loader of libvips.
        result.insert(QStringLiteral("com.microsoft.bmp"));
        return result;
    }();
    return types;
}

QString FileItem::typeOf(const QUrl& url)
{
    const QString extension = ToolKit::FileJobPlace::splitName(QFileInfo(url.toLocalFile()).fileName()).second;
    return extension.isEmpty() ? QString() : Platform::FileTypes::forExtension(extension);
}

std::optional<FileItem> FileItem::make(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    if (!info.exists() || info.isDir())
        return std::nullopt;
    const QString type = typeOf(url);
    if (type.isEmpty() || !readableTypes().contains(type))
        return std::nullopt;

    FileItem item;
    item.id = QUuid::createUuid();
    item.url = url;
    item.bytes = info.size();
    if (const auto size = pixelSize(url)) {
        item.width = size->width();
        item.height = size->height();
    }
    item.formatName = formatNameOf(type, url);
    return item;
}

QString FileItem::formatNameOf(const QString& type, const QUrl& url)
{
    static const QList<std::pair<QString, QString>> known = {
        {QStringLiteral("public.jpeg"), QStringLiteral("JPEG")},
        {QStringLiteral("public.png"), QStringLiteral("PNG")},
        {QStringLiteral("public.heic"), QStringLiteral("HEIC")},
        {QStringLiteral("public.heif-standard"), QStringLiteral("HEIC")},
        {QStringLiteral("public.tiff"), QStringLiteral("TIFF")},
        {QStringLiteral("com.compuserve.gif"), QStringLiteral("GIF")},
        {QStringLiteral("org.webmproject.webp"), QStringLiteral("WebP")},
        {QStringLiteral("com.microsoft.bmp"), QStringLiteral("BMP")},
    };
    for (const auto& [knownType, name] : known) {
        if (knownType == type)
            return name;
    }
    const QString preferred = Platform::FileTypes::preferredExtension(type);
    if (!preferred.isEmpty())
        return preferred.toUpper();
    return ToolKit::FileJobPlace::splitName(QFileInfo(url.toLocalFile()).fileName()).second.toUpper();
}

} // namespace Photrel
