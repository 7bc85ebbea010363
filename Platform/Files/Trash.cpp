#include "Platform/Files/Trash.h"

#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Platform {

std::optional<QString> Trash::move(const QString& path)
{
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return std::nullopt;
    return trashed;
}

bool Trash::restore(const QString& trashedPath, const QString& originalPath)
{
    if (!NoReplace::rename(trashedPath, originalPath))
        return false;
    // Drop the .trashinfo record that went with the item, if it is there.
    const QFileInfo item(trashedPath);
    const QDir trashFiles = item.dir();
    const QString info = QDir(trashFiles.filePath(QStringLiteral("../info")))
                             .filePath(item.fileName() + QStringLiteral(".trashinfo"));
    QFile::remove(info);
    return true;
}

} // namespace Platform
