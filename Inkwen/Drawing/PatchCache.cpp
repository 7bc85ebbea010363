#include "Inkwen/Drawing/PatchCache.h"

#include "Inkwen/Drawing/PatchFilters.h"
#include "Inkwen/Picture/Bitmap.h"

#include <functional>

namespace Inkwen {

size_t PatchCache::KeyHash::operator()(const Key& k) const noexcept
{
    size_t seed = std::hash<qint64>{}(k.picture);
    for (qint64 v : {qint64(k.kind), k.x, k.y, k.width, k.height})
        seed ^= std::hash<qint64>{}(v) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    return seed;
}

std::optional<QImage> PatchCache::patch(MarkKind kind, qint64 picture, const QImage& image, double unit,
                                        const QRectF& rect)
{
    const Key key{picture, int(kind), qint64(rect.x()), qint64(rect.y()), qint64(rect.width()), qint64(rect.height())};
    {
        std::lock_guard guard(m_lock);
        if (const auto found = m_patches.find(key); found != m_patches.end())
            return found->second.image;
    }
    if (kind != MarkKind::blur && kind != MarkKind::pixelate)
        return std::nullopt;
    auto bitmap = Bitmap::from(image, rect);
    if (!bitmap)
        return std::nullopt;
    if (kind == MarkKind::pixelate) {
        const qint64 block = PatchFilters::blockSize(bitmap->width, bitmap->height, unit);
        PatchFilters::pixelate(bitmap->bytes, PatchFilters::cellEdgesForBlock(bitmap->height, block),
                               PatchFilters::cellEdgesForBlock(bitmap->width, block), bitmap->width);
    } else {
        *bitmap = PatchFilters::blur(*bitmap, PatchFilters::blurRadius(bitmap->width, bitmap->height, unit));
    }
    const auto made = bitmap->makeImage();
    std::lock_guard guard(m_lock);
    ++m_filterRuns;
    if (!made)
        return std::nullopt;
    if (m_patches.size() >= entryLimit) {
        m_patches.clear();
        m_bytes = 0;
    }
    const qint64 size = made->sizeInBytes();
    while (!m_patches.empty() && m_bytes + size > m_byteLimit) {
        auto oldest = m_patches.begin();
        for (auto it = m_patches.begin(); it != m_patches.end(); ++it)
            if (it->second.sequence < oldest->second.sequence)
                oldest = it;
        m_bytes -= oldest->second.bytes;
        m_patches.erase(oldest);
    }
    if (const auto previous = m_patches.find(key); previous != m_patches.end()) {
        m_bytes -= previous->second.bytes;
        m_patches.erase(previous);
    }
    m_patches.emplace(key, Entry{*made, size, ++m_sequence});
    m_bytes += size;
    return *made;
}

void PatchCache::clear()
{
    std::lock_guard guard(m_lock);
    m_patches.clear();
    m_bytes = 0;
}

size_t PatchCache::count() const
{
    std::lock_guard guard(m_lock);
    return m_patches.size();
}

qint64 PatchCache::bytes() const
{
    std::lock_guard guard(m_lock);
    return m_bytes;
}

qint64 PatchCache::filterRuns() const
{
    std::lock_guard guard(m_lock);
    return m_filterRuns;
}

} // namespace Inkwen
