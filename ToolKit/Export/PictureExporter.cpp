#include "ToolKit/Export/PictureExporter.h"

#include "Platform/Files/Paths.h"
#include "Platform/Files/SavedFile.h"
#include "Platform/Image/TaggedEncode.h"

#include <QDir>
#include <QUuid>

namespace ToolKit {

std::optional<QByteArray> PictureExporter::encode(const QImage& picture, const QString& type, double unit)
{
    return Platform::TaggedEncode::encode(picture, type, 72 * unit);
}

QImage PictureExporter::flattenedOnWhite(const QImage& picture)
{
    return Platform::TaggedEncode::flattenedOnWhite(picture);
}

std::optional<QMap<QString, QByteArray>> PictureExporter::pasteboardItem(const QImage& picture, double unit)
{
    return Platform::TaggedEncode::clipboardItem(picture, 72 * unit);
}

std::optional<QUrl> PictureExporter::dragFile(const QImage& picture, const QString& fileName, double unit,
                                              const QString& folder)
{
    // An empty folder would put the file's own folder at the file system's root.
    if (folder.isEmpty())
        return std::nullopt;
    const auto png = encode(picture, QStringLiteral("public.png"), unit);
    if (!png)
        return std::nullopt;
    const QString own = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(own))
        return std::nullopt;
    const QString path = own + u'/' + fileName + QStringLiteral(".png");
    // A file cut short (a disk that filled meanwhile) is never offered.
    const auto failure = Platform::SavedFile::write(path, *png);
    if (failure) {
        QDir().rmdir(own);
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

QString PictureExporter::dragFolderOf(const QString& tool)
{
    return Platform::Paths::privateFolder() + u'/' + tool + QStringLiteral("-drags");
}

void PictureExporter::removeDragFolder(const QString& folder)
{
    // An empty path would be the working folder.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
}

} // namespace ToolKit
