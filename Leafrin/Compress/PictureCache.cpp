/*
 * Keeps recompressed pictures on disk and remembers in memory where each lies, keyed by picture
 * and filter. The bytes go to the spill file through keep(), and find() later gives their place.
 * One mutex guards the picture and stored-length maps, while the in-memory counts are atomics. The
 * tally list is read and grown in tally() without the lock, so tallies must exist before worker
 * threads start.
 */
#include "Leafrin/Compress/PictureCache.h"

#include <algorithm>

namespace Leafrin {

PictureCache::PictureCache() : m_spill(std::make_shared<SpillFile>()) {}

// The pointer leads into the cache's own vector, so a later keep() for the same picture or a
// forget() can invalidate it.
const std::optional<SpillFile::Piece>* PictureCache::find(QPDFObjGen picture, const ImageFilter& filter) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_made.find(picture);
    if (found == m_made.end())
        return nullptr;
    for (const auto& [made, jpeg] : found->second) {
        if (made == filter)
            return &jpeg;
    }
    return nullptr;
}

void PictureCache::keep(QPDFObjGen picture, const ImageFilter& filter, const std::optional<QByteArray>& jpeg)
{
    // A picture that cannot be set aside is left as it is, as one that could
    // not be made.
    const std::optional<SpillFile::Piece> piece = jpeg ? m_spill->add(*jpeg) : std::nullopt;
    // Taken only after the bytes are added, so lookups need not wait for that.
    const std::lock_guard lock(m_lock);
    auto& made = m_made[picture];
    for (auto& [old, kept] : made) {
        if (old == filter) {
            kept = piece;
            return;
        }
    }
    made.emplace_back(filter, piece);
}

void PictureCache::keepStored(QPDFObjGen picture, qint64 bytes)
{
    const std::lock_guard lock(m_lock);
    m_stored[picture] = bytes;
}

std::optional<qint64> PictureCache::stored(QPDFObjGen picture) const
{
    const std::lock_guard lock(m_lock);
    const auto found = m_stored.find(picture);
    if (found == m_stored.end())
        return std::nullopt;
    return found->second;
}

void PictureCache::forget(const ImageFilter& filter)
{
    const std::lock_guard lock(m_lock);
    for (auto& [picture, made] : m_made)
        std::erase_if(made, [&](const auto& entry) { return entry.first == filter; });
    // Pictures made again later are counted afresh.
    std::erase_if(m_tallies, [&](const auto& entry) { return entry.first == filter; });
}

void PictureCache::making()
{
    // fetch_add() gives the old count, hence the + 1. A failed exchange reloads `most`: with now 3
    // and most 2, another thread storing 4 ends the loop.
    const int now = m_inMemory.fetch_add(1) + 1;
    int most = m_mostInMemory.load();
    while (now > most && !m_mostInMemory.compare_exchange_weak(most, now)) {
    }
}

void PictureCache::setAside() { m_inMemory.fetch_sub(1); }

SizeTally& PictureCache::tally(const ImageFilter& filter)
{
    for (auto& [known, tally] : m_tallies) {
        if (known == filter)
            return *tally;
    }
    // Held by pointer so that references given out earlier survive the vector's growth.
    m_tallies.emplace_back(filter, std::make_unique<SizeTally>());
    return *m_tallies.back().second;
}

const SizeTally* PictureCache::tallyOf(const ImageFilter& filter) const
{
    for (const auto& [known, tally] : m_tallies) {
        if (known == filter)
            return tally.get();
    }
    return nullptr;
}

} // namespace Leafrin
