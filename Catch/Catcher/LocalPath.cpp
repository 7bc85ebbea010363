#include "Catch/Catcher/LocalPath.h"

namespace Catch {

QString localPath(const QUrl& file)
{
    QString path = file.toLocalFile();
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

} // namespace Catch
