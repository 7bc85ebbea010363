#include "Catch/Panel/NotchResult.h"

#include <QFileInfo>

namespace Catch {

NotchResult NotchResult::success(const ToolKit::FileJobResult& result, const CatchJob& job, const Picture& picture)
{
    QString title = job.job.title;
    if (!result.files.isEmpty()) {
        QString path = result.files.first().toLocalFile();
        if (path.endsWith(u'/'))
            path.chop(1);
        title = QFileInfo(path).fileName();
    }
    return {title, result.summary, result.detail, result.files, picture, false};
}

NotchResult NotchResult::failure(const QString& message, const Picture& picture, bool partlyDone)
{
    return {QStringLiteral("That didn't work"),
            partlyDone ? QStringLiteral("Only part of it was done") : QStringLiteral("Nothing was changed"), message, {},
            picture, true};
}

NotchResult NotchResult::undoing(const Picture& picture)
{
    return {QStringLiteral("Undoing…"), QStringLiteral("Putting things back"), QString(), {}, picture, false};
}

NotchResult NotchResult::undone(const Picture& picture)
{
    return {QStringLiteral("Undone"), QStringLiteral("Everything's as it was"), QString(), {}, picture, false};
}

} // namespace Catch
