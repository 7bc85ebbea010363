/*
 * Draws page pictures on a single worker thread and hands them to a cache of limited size.
 * request() notes the key as pending and queues a job; the job draws through a reader kept per
 * document and posts the picture back to this object's thread, where store() caches it and emits
 * ready(). The worker itself touches neither the cache nor the pending set. A generation number,
 * raised by clear(), marks results that were asked for before it.
 */
#include "Leafrin/Views/ThumbnailCache.h"

#include "Leafrin/Document/PageRender.h"
#include "Platform/Pdf/PdfReader.h"

#include <QMetaObject>
#include <QPointer>

#include <map>
#include <mutex>

namespace Leafrin {

// Readers live on the drawing thread only; the mutex guards the map against
// clear() from the main thread.
struct ThumbnailCache::Readers {
    std::mutex lock;
    std::map<QUuid, std::shared_ptr<Platform::PdfReader>> byOwner;

    // Opens a reader on the owner's first page and reuses it afterwards; pdf and password count
    // only for that first call. A reader that failed to open is kept as well, and draw() then
    // returns nothing for it until clear() empties the map.
    std::shared_ptr<Platform::PdfReader> reader(const QUuid& owner, const QByteArray& pdf,
                                                const std::optional<QString>& password)
    {
        std::lock_guard guard(lock);
        auto found = byOwner.find(owner);
        if (found == byOwner.end())
            found = byOwner.emplace(owner, std::make_shared<Platform::PdfReader>(Platform::PdfReader::open(pdf, password)))
                        .first;
        return found->second;
    }
};

namespace {

std::optional<QImage> draw(Platform::PdfReader& reader, int index, int side)
{
    if (!reader.isOpen() || index < 0 || index >= reader.pageCount())
        return std::nullopt;
    return render(reader, index, side);
}

} // namespace

// The limit is turned into kilobytes: the default 192 MB becomes 196608 units, and anything under
// 1024 bytes still gives 1.
ThumbnailCache::ThumbnailCache(qint64 byteLimit, QObject* parent)
    : QObject(parent), m_cache(static_cast<qsizetype>(std::max<qint64>(1, byteLimit / 1024))),
      m_readers(std::make_shared<Readers>())
{
    // One thread means two jobs can never use the same reader at once.
    m_worker.setMaxThreadCount(1);
}

ThumbnailCache::~ThumbnailCache()
{
    // Drops jobs not yet started, then waits for the running one, so no job is still using this
    // object when its members go.
    m_worker.clear();
    m_worker.waitForDone();
}

QString ThumbnailCache::key(const QUuid& owner, int index, int side)
{
    return QStringLiteral("%1-%2-%3").arg(owner.toString(QUuid::WithoutBraces)).arg(index).arg(side);
}

std::optional<QImage> ThumbnailCache::cached(const QString& key) const
{
    if (const QImage* image = m_cache.object(key))
        return *image;
    return std::nullopt;
}

void ThumbnailCache::store(const QString& key, const QImage& image, int generation)
{
    m_pending.remove(key);
    if (generation != m_generation)
        return;
    // Costs are counted in kilobytes, so large limits fit QCache's int.
    m_cache.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    emit ready(key);
}

void ThumbnailCache::request(const QUuid& owner, const QByteArray& pdf, const std::optional<QString>& password,
                             int index, int side)
{
    const QString name = key(owner, index, side);
    if (m_cache.contains(name) || m_pending.contains(name))
        return;
    m_pending.insert(name);
    QPointer<ThumbnailCache> self(this);
    // Taken at the time of asking. If clear() raises the number from 4 to 5 before the picture
    // arrives, store() sees 4 and drops it.
    const int generation = m_generation;
    m_worker.start([self, readers = m_readers, owner, pdf, password, index, side, name, generation] {
        const auto reader = readers->reader(owner, pdf, password);
        const auto image = draw(*reader, index, side);
        if (!self)
            return;
        // A page that could not be drawn only leaves the pending set, without ready(), so a later
        // request() tries it again.
        QMetaObject::invokeMethod(
            self.data(),
            [self, name, image, generation] {
                if (!self)
                    return;
                if (image)
                    self->store(name, *image, generation);
                else
                    self->m_pending.remove(name);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailCache::warm(const QUuid& owner, const QByteArray& pdf, const std::optional<QString>& password,
                          int index, int side)
{
    const QString name = key(owner, index, side);
    if (m_cache.contains(name))
        return;
    // Uses a reader of its own, since the worker may be busy with the shared one. store() runs
    // directly here, so ready() is emitted before this returns.
    auto reader = Platform::PdfReader::open(pdf, password);
    if (const auto image = draw(reader, index, side))
        store(name, *image, m_generation);
}

void ThumbnailCache::clear()
{
    ++m_generation;
    m_cache.clear();
    m_pending.clear();
    // The pool is emptied and waited for before the readers are dropped, so no job can add one
    // back afterwards. This blocks the caller while a page is being drawn.
    m_worker.clear();
    m_worker.waitForDone();
    std::lock_guard guard(m_readers->lock);
    m_readers->byOwner.clear();
}

// Finished pictures are still posted as queued calls, so they reach the cache only when this
// object's event loop runs.
void ThumbnailCache::waitForIdle() { m_worker.waitForDone(); }

} // namespace Leafrin
