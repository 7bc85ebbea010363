#pragma once

#include "Platform/Pdf/Qpdf.h"

#include <QtGlobal>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace Leafrin {

// What one filter's pictures add up to while they are made for a size limit,
// so that a fit can pass over a preset without writing its document:
//
// - the floor, bytes the filter's document is sure to hold, summed from the
//   pictures made so far: once it passes the limit, the document cannot
//   come under it;
// - for each picture made, what it lends a gentler filter that has not made
//   its own picture of it yet: the least that one's picture surely holds
//   (gentlerFloor());
// - an estimate of the whole, the floor scaled from the pictures made to all
//   of them by their stored sizes, once a sample of them is made. It leaves
//   out what is not a picture, so it errs low.
//
// count() and the floors may be called from any thread; expect() on one,
// before the pictures are made.
class SizeTally {
public:
    // Pictures made before the estimate is taken (all of them when fewer):
    // spread over the document, they are made first.
    static constexpr int sample = 4;

    // The filter's pictures hold `storedBytes` as they are stored, in
    // `pictures` pictures.
    void expect(qint64 storedBytes, int pictures);
    // A picture made: what of it the document surely holds, its bytes as
    // stored, and what it lends a gentler filter.
    void count(QPDFObjGen picture, qint64 sureBytes, qint64 storedBytes, qint64 lentBytes);

    qint64 floor() const { return m_floor.load(); }
    // What the pictures made so far lend, in all.
    qint64 lent() const { return m_lent.load(); }
    // Pictures made so far.
    int made() const { return m_made.load(); }
    // The floor with, for each picture not yet made for this filter, the
    // most that a harsher filter's picture of it lends.
    qint64 floorWith(const std::vector<const SizeTally*>& harsher) const;

    // The least a gentler filter's JPEG of a picture holds, where a harsher
    // filter's JPEG of it is `jpegBytes` long at `width` × `height` in
    // `bands` bands (1 or 3): the gentler one is no smaller and of a higher
    // quality, but that does not make it the larger file everywhere.
    static qint64 gentlerFloor(qint64 jpegBytes, int width, int height, int bands);
    // None until the sample is made.
    std::optional<qint64> estimate() const;

    // Sure to pass the limit.
    bool surelyOver(qint64 limit) const { return floor() > limit; }
    // Sure to pass it, or estimated past it by more than a tenth.
    bool likelyOver(qint64 limit) const;
    // Estimated under it by more than a tenth.
    bool likelyUnder(qint64 limit) const;

private:
    struct Counted {
        qint64 sure = 0;
        qint64 lent = 0;
    };
    mutable std::mutex m_lock;
    std::map<QPDFObjGen, Counted> m_counted;  // by picture
    std::atomic<qint64> m_floor{0};
    std::atomic<qint64> m_lent{0};
    std::atomic<qint64> m_madeStored{0};
    std::atomic<int> m_made{0};
    qint64 m_expectedStored = 0;
    int m_expected = 0;
};

} // namespace Leafrin
