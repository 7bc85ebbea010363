#include "Catch/Side/SidePictures.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Threads/PromptTask.h"
#include "Platform/Thumbnails/ThumbnailService.h"

#include <QCoreApplication>
#include <QPointer>

namespace Catch {
namespace {

// A picture to show in a card, no larger than a card could ever need, read
// as the other readers read pictures: through ImageLoad, a BMP by BmpFile,
// never by Qt's decoders on their own.
QImage readWhole(const QString& path)
{
    constexpr int largest = 1080;
    const auto picture = Platform::ImageLoad::upright(path, largest);
    const auto image = picture ? Platform::ImageBridge::toQImage(*picture) : std::nullopt;
    return image.value_or(QImage());
}

} // namespace

std::optional<QImage> SidePictures::picture(const QUrl& file, Kind kind)
{
    const Key key(file, int(kind));
    if (const auto found = m_kept.constFind(key); found != m_kept.constEnd())
        return *found;
    if (m_loading.contains(key))
        return std::nullopt;
    m_loading.insert(key);
    ++m_reads;
    QPointer<SidePictures> self(this);
    (void)Platform::PromptTask::run([self, key, path = file.toLocalFile(), kind] {
        const QImage image = kind == Kind::thumbnail ? Platform::ThumbnailService::picture(path, thumbnailSide)
                                                     : readWhole(path);
        // Back on the main thread; nothing when the cards are gone.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, image] {
                if (self)
                    self->store(key, image);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void SidePictures::store(const Key& key, const QImage& image)
{
    m_loading.remove(key);
    m_kept.insert(key, image);
    emit ready(key.first);
}

} // namespace Catch
