/*
 * Gets a picture from a file URL, raw bytes or the clipboard and pairs it with where it came from.
 * The clipboard route tries its URLs through the file route and its image data through the bytes
 * route, so decoding itself stays in Picture. Failure is an empty optional with no reason
 * attached.
 */
#include "Inkwen/Picture/LoadedPicture.h"

#include "Platform/Clipboard/Clipboard.h"

#include <QFileInfo>

namespace Inkwen {

const QStringList& LoadedPicture::fileTypes()
{
    static const QStringList types{QStringLiteral("public.png"),  QStringLiteral("public.jpeg"),
                                   QStringLiteral("public.heic"), QStringLiteral("public.heif"),
                                   QStringLiteral("public.tiff"), QStringLiteral("com.compuserve.gif"),
                                   QStringLiteral("com.microsoft.bmp"), QStringLiteral("org.webmproject.webp")};
    return types;
}

std::optional<LoadedPicture> LoadedPicture::load(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    auto picture = Picture::fromFile(path);
    if (!picture)
        return std::nullopt;
    // Cuts the last extension only: "a.b.png" is named "a.b".
    return LoadedPicture{std::move(*picture), PictureSource{QFileInfo(path).completeBaseName(), url}};
}

std::optional<LoadedPicture> LoadedPicture::fromData(const QByteArray& bytes)
{
    auto picture = Picture::fromData(bytes);
    if (!picture)
        return std::nullopt;
    return LoadedPicture{std::move(*picture), PictureSource{}};
}

std::optional<LoadedPicture> LoadedPicture::fromClipboard(const Platform::Clipboard& clipboard)
{
    // A URL that is not a local file or does not decode is passed over, so image data copied
    // beside it still gets its turn.
    for (const QUrl& url : clipboard.urls())
        if (auto loaded = load(url))
            return loaded;
    const QStringList formats = clipboard.formats();
    for (const char* type : {"image/png", "image/tiff", "image/jpeg", "image/heic"}) {
        const QString mime = QString::fromLatin1(type);
        if (!formats.contains(mime))
            continue;
        // A format that is offered but fails to decode does not end the search; the next one is
        // tried.
        if (auto loaded = fromData(clipboard.data(mime)))
            return loaded;
    }
    return std::nullopt;
}

} // namespace Inkwen
