#include "Catch/Catcher/ResultWords.h"

#include "Catch/Catcher/LocalPath.h"

#include <QFileInfo>

namespace Catch {

const QString ResultWords::jobGone = QStringLiteral("That job isn't here any more.");
const QString ResultWords::notHandedOver =
    QStringLiteral("That app didn't hand the file over. Try dragging it to the desktop first.");
const QString ResultWords::stoppedSilently = QStringLiteral("The job stopped without saying why.");

QString ResultWords::shownName(const QUrl& file)
{
    return QFileInfo(localPath(file)).fileName();
}

QString ResultWords::stillThere(const QList<QUrl>& left)
{
    if (left.size() == 1)
        return QStringLiteral("“%1” is still there").arg(shownName(left.first()));
    return QStringLiteral("%1 files are still there").arg(left.size());
}

} // namespace Catch
