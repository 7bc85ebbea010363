#include "Platform/Thumbnails/FileIcons.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QUrl>

namespace Platform {

QImage FileIcons::cachedThumbnail(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                         QStringLiteral(".png");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                          QStringLiteral("/thumbnails/");
    const QString mtime = QString::number(info.lastModified().toSecsSinceEpoch());
    for (const QString& size : {QStringLiteral("large"), QStringLiteral("normal")}) {
        // The thumbnail's own text chunks are read with its pixels (small pictures).
        const QImage image(cache + size + u'/' + name, "png");
        if (image.isNull())
            continue;
        // A thumbnail made before the file last changed shows what it was then.
        if (image.text(QStringLiteral("Thumb::MTime")) != mtime)
            continue;
        const QString recorded = image.text(QStringLiteral("Thumb::URI"));
        if (!recorded.isEmpty() && QUrl::fromEncoded(recorded.toUtf8()) != QUrl::fromEncoded(uri))
            continue;
        return image;
    }
    return {};
}

QStringList FileIcons::iconNames(const QString& path)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList names;
    for (const QString& name : {type.iconName(), type.genericIconName()}) {
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

QImage FileIcons::themed(const QStringList& names, int side)
{
    for (const QString& name : names) {
        if (!QIcon::hasThemeIcon(name))
            continue;
        const QImage image = QIcon::fromTheme(name).pixmap(side, side).toImage();
        if (!image.isNull())
            return image;
    }
    return {};
}

} // namespace Platform
