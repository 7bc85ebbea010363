#include "Platform/Pasteboard/MemoryPromiseReceiver.h"

#include "Platform/Pasteboard/PromisedName.h"

#include <QDir>
#include <QFile>

namespace Platform {

MemoryPromiseReceiver::MemoryPromiseReceiver(QStringList fileTypes, QList<File> atOnce)
    : m_types(std::move(fileTypes)), m_atOnce(std::move(atOnce))
{
}

void MemoryPromiseReceiver::receive(const QUrl& folder, Reader reader, Headway headway)
{
    {
        QMutexLocker locker(&m_lock);
        m_folder = folder;
        m_reader = std::move(reader);
        m_headway = std::move(headway);
        m_asked = true;
    }
    for (const File& file : std::as_const(m_atOnce))
        fulfil(file.name, file.content);
}

bool MemoryPromiseReceiver::fulfil(const QString& suggestedName, const QByteArray& content)
{
    Reader reader;
    QString path;
    {
        QMutexLocker locker(&m_lock);
        if (!m_reader)
            return false;
        reader = m_reader;
        ++m_written;
        const QString name = PromisedName::safe(suggestedName, QStringLiteral("promised-%1").arg(m_written));
        path = QDir(m_folder.toLocalFile()).filePath(name);
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
        reader(QUrl(), QStringLiteral("Couldn't write %1").arg(path));
        return true;
    }
    file.close();
    reader(QUrl::fromLocalFile(path), QString());
    return true;
}

bool MemoryPromiseReceiver::headway()
{
    Headway headway;
    {
        QMutexLocker locker(&m_lock);
        if (!m_reader)
            return false;
        headway = m_headway;
    }
    if (headway)
        headway();
    return true;
}

bool MemoryPromiseReceiver::fail(const QString& error)
{
    Reader reader;
    {
        QMutexLocker locker(&m_lock);
        reader = m_reader;
    }
    if (!reader)
        return false;
    reader(QUrl(), error);
    return true;
}

bool MemoryPromiseReceiver::report(const QUrl& file)
{
    Reader reader;
    {
        QMutexLocker locker(&m_lock);
        reader = m_reader;
    }
    if (!reader)
        return false;
    reader(file, QString());
    return true;
}

void MemoryPromiseReceiver::stop()
{
    Reader reader;
    {
        QMutexLocker locker(&m_lock);
        if (m_stopped)
            return;
        m_stopped = true;
        reader = std::move(m_reader);
        m_reader = {};
        m_headway = {};
    }
    if (reader)
        reader(QUrl(), QStringLiteral("The sender was cut off."));
}

bool MemoryPromiseReceiver::asked() const
{
    QMutexLocker locker(&m_lock);
    return m_asked;
}

bool MemoryPromiseReceiver::stopped() const
{
    QMutexLocker locker(&m_lock);
    return m_stopped;
}

QUrl MemoryPromiseReceiver::folder() const
{
    QMutexLocker locker(&m_lock);
    return m_folder;
}

} // namespace Platform
