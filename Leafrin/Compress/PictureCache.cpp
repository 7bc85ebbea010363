#include "Leafrin/Compress/PictureCache.h"

#include <algorithm>

namespace Leafrin {

const std::optional<QByteArray>* PictureCache::find(QPDFObjGen picture, const ImageFilter& filter) const
{
    const auto found = m_made.find(picture);
    if (found == m_made.end())
        return nullptr;
    for (const auto& [made, jpeg] : found->second) {
        if (made == filter)
            return &jpeg;
    }
    return nullptr;
}

void PictureCache::keep(QPDFObjGen picture, const ImageFilter& filter, std::optional<QByteArray> jpeg)
{
    auto& made = m_made[picture];
    for (auto& [old, kept] : made) {
        if (old == filter) {
            kept = std::move(jpeg);
            return;
        }
    }
    made.emplace_back(filter, std::move(jpeg));
}

void PictureCache::keepStored(QPDFObjGen picture, qint64 bytes) { m_stored[picture] = bytes; }

std::optional<qint64> PictureCache::stored(QPDFObjGen picture) const
{
    const auto found = m_stored.find(picture);
    if (found == m_stored.end())
        return std::nullopt;
    return found->second;
}

void PictureCache::forget(const ImageFilter& filter)
{
    for (auto& [picture, made] : m_made)
        std::erase_if(made, [&](const auto& entry) { return entry.first == filter; });
}

SizeTally& PictureCache::tally(const ImageFilter& filter)
{
    for (auto& [known, tally] : m_tallies) {
        if (known == filter)
            return *tally;
    }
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
