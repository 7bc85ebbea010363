#pragma once

#include "Leafrin/Compress/ImageFilter.h"
#include "Platform/Pdf/Qpdf.h"

#include <QByteArray>
#include <QList>

#include <atomic>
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
// Beside them, for each filter, a floor: bytes that the filter's document
// is sure to hold, summed from its pictures as they are made. Once the floor
// passes a size limit, that filter's document cannot come under it.
class PictureCache {
public:
    // The picture made for the filter (none when it could not be made), or
    // nullptr when it was never made.
    const std::optional<QByteArray>* find(QPDFObjGen picture, const ImageFilter& filter) const;
    void keep(QPDFObjGen picture, const ImageFilter& filter, std::optional<QByteArray> jpeg);
    // Lets go of a filter's pictures once its pass is over.
    void forget(const ImageFilter& filter);

    // The filter's floor, which count() may then raise from any thread.
    // Made on one thread, before the pictures are.
    std::atomic<qint64>& floor(const ImageFilter& filter);
    qint64 floorOf(const ImageFilter& filter) const;

private:
    std::map<QPDFObjGen, std::vector<std::pair<ImageFilter, std::optional<QByteArray>>>> m_made;
    std::vector<std::pair<ImageFilter, std::unique_ptr<std::atomic<qint64>>>> m_floors;
};

} // namespace Leafrin
