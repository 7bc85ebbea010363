#pragma once

#include "Inkwen/Model/MarkKind.h"

#include <QImage>
#include <QRectF>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Inkwen {

// Finished blur and pixelate patches, per picture, kind and region, so that
// redrawing at every pointer move does not filter the same region again.
// Shared by the editor and its export worker: it guards itself, and filters
// outside its lock on private copies of the pixels.
class PatchCache {
public:
    static constexpr size_t entryLimit = 48;
    // One patch can be a whole 120-megapixel picture, so the cache is held to
    // a byte budget too, dropping its oldest patches first.
    static constexpr qint64 defaultByteLimit = 256LL * 1024 * 1024;

    explicit PatchCache(qint64 byteLimit = defaultByteLimit) : m_byteLimit(byteLimit) {}

    // The patch for a region of whole pixels; none for other kinds, a region
    // reaching outside the image, or when the patch cannot be made.
    std::optional<QImage> patch(MarkKind kind, qint64 picture, const QImage& image, double unit, const QRectF& rect);
    void clear();

    // For tests: how many patches are held, how many bytes, and how many
    // times a filter has run.
    size_t count() const;
    qint64 bytes() const;
    qint64 filterRuns() const;

private:
    struct Key {
        qint64 picture;
        int kind;
        qint64 x, y, width, height;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };
    struct Entry {
        QImage image;
        qint64 bytes = 0;
        std::uint64_t sequence = 0;
    };

    mutable std::mutex m_lock;
    std::unordered_map<Key, Entry, KeyHash> m_patches;
    qint64 m_bytes = 0;
    qint64 m_byteLimit;
    std::uint64_t m_sequence = 0;
    qint64 m_filterRuns = 0;
};

} // namespace Inkwen
