#include "Catch/Catcher/JobFootprint.h"

#include "Catch/Catcher/LocalPath.h"
#include "Platform/Files/Paths.h"
#include "ToolKit/Jobs/FileJobPlace.h"

#include <QDir>
#include <QFileInfo>

namespace Catch {
namespace {

// One spelling per place: absolute, clean, no trailing slash, links resolved
// where they exist.
QString placeOf(const QString& path)
{
    QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    const QString folder = info.dir().canonicalPath();
    return folder.isEmpty() ? clean : folder + u'/' + info.fileName();
}

QString folderOf(const QString& path)
{
    const QString canonical = QDir(path).canonicalPath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

JobFootprint JobFootprint::take(const QList<QUrl>& inputs, const QDateTime& started)
{
    JobFootprint footprint;
    footprint.m_started = started;
    QSet<QString> folders{folderOf(Platform::Paths::downloads())};
    for (const QUrl& input : inputs) {
        const QString path = localPath(input);
        if (path.isEmpty())
            continue;
        footprint.m_inputs.insert(placeOf(path));
        folders.insert(folderOf(QFileInfo(path).absolutePath()));
        folders.insert(folderOf(localPath(ToolKit::FileJobPlace::folder(input))));
    }
    for (const QString& folder : std::as_const(folders)) {
        const QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        footprint.m_before.insert(folder, QSet<QString>(names.begin(), names.end()));
    }
    return footprint;
}

bool JobFootprint::made(const QUrl& file) const
{
    const QString path = localPath(file);
    if (path.isEmpty() || m_started.isNull())
        return false;
    const QString place = placeOf(path);
    if (m_inputs.contains(place))
        return false;
    const QFileInfo info(place);
    const auto noted = m_before.constFind(info.absolutePath());
    if (noted != m_before.constEnd())
        return !noted->contains(info.fileName());
    // Elsewhere: trust the file's own times. A file that was there before the
    // job keeps its birth time (or, without one, its last status change). On
    // a file system with coarse times a fresh file can look older than the
    // job; it then stays, which is the safe way to be wrong.
    const QFileInfo own(path);
    QDateTime born = own.birthTime();
    if (!born.isValid())
        born = own.metadataChangeTime();
    return born.isValid() && born >= m_started;
}

} // namespace Catch
