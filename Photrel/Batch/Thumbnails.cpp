#include "Photrel/Batch/Thumbnails.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>

namespace Photrel {

Thumbnails& Thumbnails::shared()
{
    static Thumbnails instance;
    return instance;
}

Thumbnails::Thumbnails() : m_cache(kept)
{
    m_queue.setMaxThreadCount(2);
}

QString Thumbnails::keyOf(const QUrl& file)
{
    const QFileInfo info(file.toLocalFile());
    return info.absoluteFilePath() + u'\n' + QString::number(info.size()) + u'\n'
         + QString::number(info.lastModified().toMSecsSinceEpoch());
}

std::optional<QImage> Thumbnails::cached(const QUrl& file)
{
    const QString key = keyOf(file);
    const QMutexLocker locker(&m_lock);
    if (const QImage* image = m_cache.object(key))
        return *image;
    return std::nullopt;
}

void Thumbnails::put(const QUrl& file, const QImage& image)
{
    const QString key = keyOf(file);
    const QMutexLocker locker(&m_lock);
    m_cache.insert(key, new QImage(image));
}

QFuture<std::optional<QImage>> Thumbnails::image(const QUrl& file)
{
    const QString key = keyOf(file);
    {
        const QMutexLocker locker(&m_lock);
        if (const QImage* cached = m_cache.object(key))
            return QtFuture::makeReadyFuture(std::optional<QImage>(*cached));
    }
    return QtConcurrent::run(&m_queue, [this, file, key]() -> std::optional<QImage> {
        const auto picture = Platform::ImageLoad::upright(file.toLocalFile(), side);
        const auto image = picture ? Platform::ImageBridge::toQImage(*picture) : std::nullopt;
        if (!image)
            return std::nullopt;
        const QMutexLocker locker(&m_lock);
        m_cache.insert(key, new QImage(*image));
        return image;
    });
}

} // namespace Photrel
