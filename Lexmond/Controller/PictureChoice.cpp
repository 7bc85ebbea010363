#include "Lexmond/Controller/PictureChoice.h"

#include "ToolKit/Jobs/FileJobPlace.h"

#include <QMimeData>

#include <algorithm>

namespace Lexmond {

bool PictureChoice::isPicture(const QUrl& file)
{
    return file.isLocalFile() && ToolKit::FileJobPlace::conforms(file, QStringLiteral("public.image"));
}

QUrl PictureChoice::among(const QList<QUrl>& files)
{
    const auto picture = std::find_if(files.begin(), files.end(), isPicture);
    return picture != files.end() ? *picture : files.first();
}

std::variant<std::monostate, QUrl, QByteArray> PictureChoice::inDrop(const QMimeData& data)
{
    QList<QUrl> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url);
    if (!files.isEmpty()) {
        const auto picture = std::find_if(files.begin(), files.end(), isPicture);
        if (picture == files.end())
            return std::monostate();
        return *picture;
    }
    QByteArray bytes = data.data(QStringLiteral("image/png"));
    if (bytes.isEmpty())
        bytes = data.data(QStringLiteral("image/tiff"));
    if (bytes.isEmpty())
        return std::monostate();
    return bytes;
}

} // namespace Lexmond
