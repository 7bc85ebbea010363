#include "Platform/Clipboard/MemoryClipboard.h"

namespace Platform {

void MemoryClipboard::clearLocked()
{
    m_text.clear();
    m_image = QImage();
    m_urls.clear();
    m_data.clear();
    ++m_changes;
}

bool MemoryClipboard::setText(const QString& text)
{
    const QMutexLocker locker(&m_lock);
    clearLocked();
    m_text = text;
    return true;
}

QString MemoryClipboard::text() const
{
    const QMutexLocker locker(&m_lock);
    return m_text;
}

bool MemoryClipboard::setImage(const QImage& image)
{
    const QMutexLocker locker(&m_lock);
    clearLocked();
    m_image = image;
    return true;
}

QImage MemoryClipboard::image() const
{
    const QMutexLocker locker(&m_lock);
    return m_image;
}

bool MemoryClipboard::setUrls(const QList<QUrl>& urls)
{
    const QMutexLocker locker(&m_lock);
    clearLocked();
    m_urls = urls;
    QStringList paths;
    for (const QUrl& url : urls)
        paths << (url.isLocalFile() ? url.toLocalFile() : url.toString());
    m_text = paths.join(u'\n');
    return true;
}

QList<QUrl> MemoryClipboard::urls() const
{
    const QMutexLocker locker(&m_lock);
    if (!m_urls.isEmpty() || !m_data.contains(QStringLiteral("text/uri-list")))
        return m_urls;
    // An item offered under several types at once, as the desktop's
    // clipboard reads it.
    QList<QUrl> urls;
    for (const QByteArray& line : m_data.value(QStringLiteral("text/uri-list")).split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !trimmed.startsWith('#'))
            urls.append(QUrl::fromEncoded(trimmed));
    }
    return urls;
}

bool MemoryClipboard::setData(const QString& mimeType, const QByteArray& data)
{
    const QMutexLocker locker(&m_lock);
    clearLocked();
    m_data.insert(mimeType, data);
    return true;
}

QByteArray MemoryClipboard::data(const QString& mimeType) const
{
    const QMutexLocker locker(&m_lock);
    return m_data.value(mimeType);
}

bool MemoryClipboard::setAllData(const QMap<QString, QByteArray>& byType)
{
    const QMutexLocker locker(&m_lock);
    clearLocked();
    for (auto it = byType.begin(); it != byType.end(); ++it)
        m_data.insert(it.key(), it.value());
    return true;
}

QStringList MemoryClipboard::formats() const
{
    const QMutexLocker locker(&m_lock);
    QStringList types;
    if (!m_text.isEmpty())
        types << QStringLiteral("text/plain");
    if (!m_urls.isEmpty())
        types << QStringLiteral("text/uri-list");
    if (!m_image.isNull())
        types << QStringLiteral("application/x-qt-image");
    for (auto it = m_data.begin(); it != m_data.end(); ++it)
        types << it.key();
    return types;
}

int MemoryClipboard::changeCount() const
{
    const QMutexLocker locker(&m_lock);
    return m_changes;
}

} // namespace Platform
