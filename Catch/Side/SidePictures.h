#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <optional>

namespace Catch {

// The pictures the side panel's cards show of files: a small thumbnail of a
// result, or a note's attached picture. Each is read once per file, on a
// worker thread, and kept; ready() comes on the main thread when one is in.
class SidePictures : public QObject {
    Q_OBJECT
public:
    enum class Kind { thumbnail, whole };

    // The thumbnail's longer side in pixels: 108 points at twice the density.
    static constexpr int thumbnailSide = 216;

    using QObject::QObject;

    // The picture when it has been read: a null image when the file cannot
    // be pictured. Nothing while it is not read yet; the first ask starts it.
    std::optional<QImage> picture(const QUrl& file, Kind kind);
    // How many pictures were read from disk (each file once).
    int reads() const { return m_reads; }

signals:
    void ready(const QUrl& file);

private:
    using Key = QPair<QUrl, int>;
    void store(const Key& key, const QImage& image);

    QHash<Key, QImage> m_kept;
    QSet<Key> m_loading;
    int m_reads = 0;
};

} // namespace Catch
