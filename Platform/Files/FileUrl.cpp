#include "Platform/Files/FileUrl.h"

#include <QFile>

namespace Platform {
namespace {

QByteArray withoutTrailingSlash(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

QByteArray FileUrl::path(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    return withoutTrailingSlash(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QUrl FileUrl::of(const QByteArray& path)
{
    const QString text = QFile::decodeName(path);
    if (QFile::encodeName(text) == path)
        return QUrl::fromLocalFile(text);
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + path.toPercentEncoding("/"), QUrl::StrictMode);
}

bool FileUrl::readable(const QUrl& url)
{
    const QByteArray bytes = path(url);
    return !bytes.isEmpty() && withoutTrailingSlash(QFile::encodeName(url.toLocalFile())) == bytes;
}

} // namespace Platform
