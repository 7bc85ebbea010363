#include "Photrel/Engine/NameReserver.h"

#include "Platform/Files/NoReplace.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

namespace Photrel {
namespace {

QString standardised(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

} // namespace

QUrl NameReserver::claim(const QString& baseName, const QString& extension, const QUrl& folder,
                         const std::optional<QUrl>& lastOutput, const std::optional<QUrl>& source)
{
    const QMutexLocker locker(&m_lock);
    const QString last = lastOutput ? standardised(*lastOutput) : QString();
    const QString own = source ? standardised(*source).toLower() : QString();
    const QDir dir(folder.toLocalFile());

    for (qint64 n = 1;; ++n) {
        QString name = n == 1 ? baseName : baseName + u'-' + QString::number(n);
        if (!extension.isEmpty())
            name += u'.' + extension;
        const QUrl candidate = QUrl::fromLocalFile(dir.filePath(name));
        const QString path = standardised(candidate);
        const QString key = path.toLower();
        if (path != last && Platform::NoReplace::taken(path))
            continue;
        if (!own.isEmpty() && key == own)
            continue;
        if (m_claimed.contains(key))
            continue;
        m_claimed.insert(key);
        return candidate;
    }
}

} // namespace Photrel
