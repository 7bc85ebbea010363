#include "ToolKit/Jobs/FileJobInputs.h"

#include "Platform/Files/RegularFile.h"
#include "ToolKit/Jobs/FileJobError.h"

#include <QFileInfo>

namespace ToolKit {

void FileJobInputs::check(const QList<QUrl>& files)
{
    for (const QUrl& file : files) {
        if (!file.isLocalFile() || !Platform::RegularFile::isSpecial(file.toLocalFile()))
            continue;
        if (files.size() == 1)
            throw FileJobError(QStringLiteral("That isn't a regular file."));
        QString path = file.toLocalFile();
        if (path.size() > 1 && path.endsWith(u'/'))
            path.chop(1);
        throw FileJobError(QStringLiteral("\u201C%1\u201D isn't a regular file.").arg(QFileInfo(path).fileName()));
    }
}

} // namespace ToolKit
