#pragma once

#include <QCache>
#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QThreadPool>
#include <QUrl>
#include <optional>

namespace Photrel {

// Small pictures of the listed files for the list's rows: at most 96 pixels
// on the longer side, turned upright, at most 2000 kept, two made at a time.
// The cache knows a file by its path, size and modification time, so a file
// written over under the same name gets a fresh picture.
class Thumbnails {
public:
    static Thumbnails& shared();

    static constexpr int side = 96;
    static constexpr int kept = 2000;

    // Resolves on a pool thread; none when the file gives no picture (then
    // nothing is cached and the next request tries again). Any thread.
    QFuture<std::optional<QImage>> image(const QUrl& file);

    // The picture kept for the file, if any; any thread.
    std::optional<QImage> cached(const QUrl& file);
    // Keeps a picture for the file, as if it had been made from it (the
    // window's sample pictures use it for files that do not exist).
    void put(const QUrl& file, const QImage& image);

    Thumbnails();

private:
    static QString keyOf(const QUrl& file);

    QMutex m_lock;
    QCache<QString, QImage> m_cache;
    QThreadPool m_queue;
};

} // namespace Photrel
