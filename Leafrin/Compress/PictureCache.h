#pragma once

#include "Leafrin/Compress/ImageFilter.h"
#include "Leafrin/Compress/SizeTally.h"
#include "Platform/Pdf/Qpdf.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Leafrin {

// The pictures made for one input document, by picture and filter, kept
// between passes over the same bytes: a document opened again from them
// numbers its pictures the same way.
//
// Beside them, for each filter, a tally of what its pictures add up to
// while they are made for a size limit.
class PictureCache {
public:
    // The picture made for the filter (none when it could not be made), or
    // nullptr when it was never made.
    const std::optional<QByteArray>* find(QPDFObjGen picture, const ImageFilter& filter) const;
    void keep(QPDFObjGen picture, const ImageFilter& filter, std::optional<QByteArray> jpeg);
    // The picture's stream length as stored, told when it was read to make
    // the picture: none when it was not.
    void keepStored(QPDFObjGen picture, qint64 bytes);
    std::optional<qint64> stored(QPDFObjGen picture) const;
    // Lets go of a filter's pictures once its pass is over.
    void forget(const ImageFilter& filter);

    // The filter's tally, which its count() may then raise from any thread.
    // Made on one thread, before the pictures are.
    SizeTally& tally(const ImageFilter& filter);
    // None when no picture was made for the filter with a limit.
    const SizeTally* tallyOf(const ImageFilter& filter) const;

private:
    std::map<QPDFObjGen, std::vector<std::pair<ImageFilter, std::optional<QByteArray>>>> m_made;
    std::map<QPDFObjGen, qint64> m_stored;
    std::vector<std::pair<ImageFilter, std::unique_ptr<SizeTally>>> m_tallies;
};

} // namespace Leafrin
