#include "Leafrin/Compress/SizeTally.h"

#include <algorithm>

namespace Leafrin {

namespace {

// Estimates within a tenth of the limit are not trusted: the document is
// written and weighed. On the 19 photos of bench/peers_bench's document the
// sample of four put the ebook document at 2.38 MB, 0.7 % under the 2.40 MB
// it is; "Under 2 MB" then made 27 pictures instead of 44 and took 0.97 of
// gs's wall time pinned to one core, against 1.04 before (processor time
// 0.97 against 1.03; same output).
qint64 margin(qint64 limit) { return limit / 10; }

// How many bits a block a JPEG at a lower quality may hold more than one of
// the same picture at a higher quality. Its quantiser steps only grow as the
// quality falls, so it keeps no coefficient the higher quality drops and
// makes none larger; but each block's average is coded as its step from the
// one before, and on a picture all but flat, with a faint grain, that step
// may flicker between 0 and 1 at the coarser steps where the finer ones give
// 0 throughout: a Huffman code of up to two bits and a bit of value where the
// finer quality pays one bit. There a lower quality gives the larger file,
// by nearly a third of it, though by little more than a bit a block:
// with the program's own settings, a 995 × 1084 dark ramp with a faint grain
// gives 4,913 bytes at quality 35, 4,392 at 55 and 4,453 at 75. Over 38,000
// generated pictures (ramps, rings and waves, grey and colour, with and
// without grain, 64 to 2,600 pixels a side, stored as JPEGs and as samples,
// made as a fit makes them), 4,098 of 114,000 pairs of presets gave the
// lower quality the larger picture, by up to 30 % (a grey 575 × 719: 2,296
// bytes at 35, 1,762 at 55) and 1.05 bits a block. A gentler picture is
// counted at the harsher one's bytes less two bits a block: the flicker's
// cost, and about twice the most seen.
constexpr qint64 flickerBitsPerBlock = 2;

} // namespace

void SizeTally::expect(qint64 storedBytes, int pictures)
{
    m_expectedStored = std::max<qint64>(0, storedBytes);
    m_expected = std::max(0, pictures);
}

void SizeTally::count(QPDFObjGen picture, qint64 sureBytes, qint64 storedBytes, qint64 lentBytes)
{
    {
        const std::lock_guard lock(m_lock);
        m_counted[picture] = Counted{sureBytes, lentBytes};
    }
    m_floor.fetch_add(sureBytes);
    m_lent.fetch_add(lentBytes);
    m_madeStored.fetch_add(std::max<qint64>(0, storedBytes));
    m_made.fetch_add(1);
}

qint64 SizeTally::floorWith(const std::vector<const SizeTally*>& harsher) const
{
    std::map<QPDFObjGen, Counted> own;
    {
        const std::lock_guard lock(m_lock);
        own = m_counted;
    }
    // Pictures made for this filter count as made; the others at the most
    // any harsher filter's picture of them lends.
    std::map<QPDFObjGen, qint64> others;
    for (const SizeTally* other : harsher) {
        if (!other || other == this)
            continue;
        const std::lock_guard lock(other->m_lock);
        for (const auto& [picture, counted] : other->m_counted) {
            if (own.count(picture))
                continue;
            auto [at, added] = others.emplace(picture, counted.lent);
            if (!added)
                at->second = std::max(at->second, counted.lent);
        }
    }
    qint64 total = 0;
    for (const auto& [picture, counted] : own)
        total += counted.sure;
    for (const auto& [picture, bytes] : others)
        total += bytes;
    return total;
}

qint64 SizeTally::gentlerFloor(qint64 jpegBytes, int width, int height, int bands)
{
    // The 8 × 8 blocks the harsher JPEG codes: its grey, or its brightness
    // at full size and its two colour bands at half size each way (libvips
    // halves them below quality 90, where every preset saves).
    const auto blocks = [](qint64 across, qint64 down, int side) {
        return ((across + side - 1) / side) * ((down + side - 1) / side);
    };
    qint64 coded = blocks(std::max(width, 1), std::max(height, 1), 8);
    if (bands == 3)
        coded += 2 * blocks(std::max(width, 1), std::max(height, 1), 16);
    return std::max<qint64>(0, jpegBytes - (coded * flickerBitsPerBlock + 7) / 8);
}

std::optional<qint64> SizeTally::estimate() const
{
    const qint64 madeStored = m_madeStored.load();
    const int made = m_made.load();
    if (m_expected == 0 || made < std::min(sample, m_expected) || madeStored <= 0)
        return std::nullopt;
    const qint64 sure = floor();
    const qint64 rest = std::max<qint64>(0, m_expectedStored - madeStored);
    return sure + static_cast<qint64>(static_cast<double>(sure) / static_cast<double>(madeStored) * static_cast<double>(rest));
}

bool SizeTally::likelyOver(qint64 limit) const
{
    if (surelyOver(limit))
        return true;
    const auto whole = estimate();
    return whole && *whole > limit && *whole - limit > margin(limit);
}

bool SizeTally::likelyUnder(qint64 limit) const
{
    const auto whole = estimate();
    return whole && !surelyOver(limit) && *whole < limit && limit - *whole > margin(limit);
}

} // namespace Leafrin
