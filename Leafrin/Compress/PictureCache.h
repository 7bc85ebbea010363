#pragma once

#include "Leafrin/Compress/ImageFilter.h"
#include "Leafrin/Compress/SizeTally.h"
#include "Leafrin/Compress/SpillFile.h"
#include "Platform/Pdf/Qpdf.h"

#include <QByteArray>
#include <QList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Leafrin {

// The pictures made for one input document, by picture and filter, kept
// between passes over the same bytes: a document opened again from them
// numbers its pictures the same way. Each is set aside on disk as soon as it
// is made (SpillFile) and read back only when a document that holds it is
// written, so a long document's pictures are never all in memory.
//
// Beside them, for each filter, a tally of what its pictures add up to
// while they are made for a size limit.
class PictureCache {
public:
    PictureCache();

    // Where the picture made for the filter lies in spill() (none when it
    // could not be made), or nullptr when it was never made.
    const std::optional<SpillFile::Piece>* find(QPDFObjGen picture, const ImageFilter& filter) const;
    // Sets the picture made for the filter aside. Safe from any thread.
    void keep(QPDFObjGen picture, const ImageFilter& filter, const std::optional<QByteArray>& jpeg);
    // The picture's stream length as stored, told when it was read to make
    // the picture: none when it was not. keepStored() is safe from any thread.
    void keepStored(QPDFObjGen picture, qint64 bytes);
    std::optional<qint64> stored(QPDFObjGen picture) const;
    // Lets go of a filter's pictures, and its tally, once its pass is over.
    void forget(const ImageFilter& filter);
    // Where the pictures lie, for the documents that take them.
    const std::shared_ptr<SpillFile>& spill() const { return m_spill; }

    // A picture is being made, its samples and JPEGs held in memory until
    // they are set aside; and the most that ever were at once. Safe from any
    // thread.
    void making();
    void setAside();
    int mostInMemory() const { return m_mostInMemory.load(); }

    // The filter's tally, which its count() may then raise from any thread.
    // Made on one thread, before the pictures are.
    SizeTally& tally(const ImageFilter& filter);
    // None when no picture was made for the filter with a limit.
    const SizeTally* tallyOf(const ImageFilter& filter) const;

private:
    mutable std::mutex m_lock;
    std::shared_ptr<SpillFile> m_spill;
    std::map<QPDFObjGen, std::vector<std::pair<ImageFilter, std::optional<SpillFile::Piece>>>> m_made;
    std::map<QPDFObjGen, qint64> m_stored;
    std::vector<std::pair<ImageFilter, std::unique_ptr<SizeTally>>> m_tallies;
    std::atomic<int> m_inMemory{0};
    std::atomic<int> m_mostInMemory{0};
};

} // namespace Leafrin
