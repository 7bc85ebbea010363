#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QRectF>
#include <QUrl>

#include <optional>

namespace Loopra {

// The size estimate's sample frames from the last time it had to read them,
// so that a change of quality or dithering estimates again without reading
// the movie. One entry for the whole process, only ever replaced. Reading the
// movie happens outside the lock; the later of two overlapping stores wins.
class SampleFrames {
public:
    using Frames = QList<std::optional<QByteArray>>;

    struct Key {
        QUrl url;
        QList<double> times;
        QRectF crop;
        int width = 0;
        int height = 0;

        friend bool operator==(const Key&, const Key&) = default;
    };

    static SampleFrames& shared();

    // The stored frames when the stored key equals `key`.
    std::optional<Frames> frames(const Key& key) const;
    // Replaces the entry.
    void store(const Key& key, const Frames& frames);
    // How many times an entry was stored: each store means the movie was read.
    int stores() const;

private:
    SampleFrames() = default;

    mutable QMutex m_lock;
    std::optional<Key> m_key;
    Frames m_frames;
    int m_stores = 0;
};

} // namespace Loopra
