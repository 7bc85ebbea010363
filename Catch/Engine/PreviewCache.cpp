#include "Catch/Engine/PreviewCache.h"

#include <QDateTime>
#include <QFileInfo>

namespace Catch {

QString PreviewCache::keyOf(const QList<QUrl>& files)
{
    QString key;
    for (const QUrl& file : files) {
        const QFileInfo info(file.toLocalFile());
        if (!info.isFile())
            return {};
        key += QStringLiteral("%1|%2|%3\n")
                   .arg(info.absoluteFilePath())
                   .arg(info.size())
                   .arg(info.lastModified().toMSecsSinceEpoch());
    }
    return key;
}

std::optional<FileFacts> PreviewCache::find(const QList<QUrl>& files) const
{
    const QString key = keyOf(files);
    if (key.isEmpty())
        return std::nullopt;
    QMutexLocker locked(&m_lock);
    for (const auto& [kept, facts] : m_kept) {
        if (kept == key)
            return facts;
    }
    return std::nullopt;
}

void PreviewCache::keep(const QList<QUrl>& files, const FileFacts& facts)
{
    if (!facts.isImage || !facts.picture)
        return;
    const QString key = keyOf(files);
    if (key.isEmpty())
        return;
    QMutexLocker locked(&m_lock);
    m_kept.removeIf([&](const auto& entry) { return entry.first == key; });
    m_kept.append({key, facts});
    while (m_kept.size() > capacity)
        m_kept.removeFirst();
}

} // namespace Catch
