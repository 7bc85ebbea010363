#pragma once

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QUuid>

#include <memory>
#include <optional>

namespace Leafrin {

// Page pictures for the page grids, drawn one at a time off the main thread.
// A PDF must not be used by two threads at once, so the drawing thread opens
// its own reader per document from the document's bytes. Pictures are kept
// under "<owner>-<index>-<side>" up to a byte limit, the least used going
// first.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailCache(qint64 byteLimit = defaultLimit, QObject* parent = nullptr);
    ~ThumbnailCache() override;

    static constexpr qint64 defaultLimit = 192LL * 1024 * 1024;

    static QString key(const QUuid& owner, int index, int side);
    std::optional<QImage> cached(const QString& key) const;
    // Draws the page unless it is cached or already on its way; ready()
    // tells when it is in. A page that does not exist stores nothing.
    void request(const QUuid& owner, const QByteArray& pdf, const std::optional<QString>& password, int index,
                 int side);
    // Draws the page at once on the calling thread (pictures of the window).
    void warm(const QUuid& owner, const QByteArray& pdf, const std::optional<QString>& password, int index,
              int side);
    int count() const { return m_cache.count(); }
    // Forgets every picture (the tool stopped); work on its way is dropped.
    void clear();
    // Waits for the drawing thread (tests).
    void waitForIdle();

signals:
    void ready(const QString& key);

private:
    struct Readers;
    void store(const QString& key, const QImage& image, int generation);

    QCache<QString, QImage> m_cache;
    QSet<QString> m_pending;
    QThreadPool m_worker;
    std::shared_ptr<Readers> m_readers;
    int m_generation = 0;
};

} // namespace Leafrin
