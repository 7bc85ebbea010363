#pragma once

#include "Platform/Image/BmpFile.h"
#include "Platform/Image/BmpRunIndex.h"
#include "Platform/Image/BmpRunWalk.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace Platform {

// A BMP's picture a few rows at a time, decoded here from the file's bytes
// as the rows are asked for, pixel for pixel as BmpFile::picture gives it
// (Qt's BMP decoder, whose rules are followed here): 8-bit RGB, or RGBA
// when the header says the picture has alpha. A picture scaled down for a
// thumbnail never exists at full size this way: Qt's decoder makes it whole,
// and a 64-byte BMP can hold 200 megapixels (see BmpOnDemand).
//
// Uncompressed rows are read where they lie in the file. Run-length data is
// walked first, as Qt's decoder walks it (BmpRunWalk), to note where the
// writing of each stretch of it shows (BmpRunIndex): a row's pixels can be
// found only by walking all the data before them, and a run of a later row
// can pass into the rows decoded before it, over what they wrote; rows are
// then decoded by walking, from where the walk stood, only the data whose
// writing shows in them. Pixels the data skips are the first colour. Data
// Qt's decoder reads to a picture is read whatever its shape; the rest is
// no BMP (BmpFile::whole).
class BmpRows {
public:
    // Reads `count` bytes of the file from `offset` into `into`: false when
    // they cannot all be read. Called from any thread.
    using Read = std::function<bool(qint64 offset, char* into, qint64 count)>;

    // A walk through run-length data for a few rows (BmpRunIndex::writing).
    struct Walk {
        BmpRunWalk::Place place;
        qint64 until = 0;
        qint64 first = 0;
        qint64 past = 0;
    };

    // What one thread decodes with.
    struct Scratch {
        QByteArray bytes;            // the file's bytes for the rows at hand
        std::vector<uchar> indices;  // the run-length rows' colour indices
        std::vector<Walk> walks;     // through the run-length data for them
    };

    // The rows of the BMP whose header (BmpFile::header) is `header`, in a
    // file `length` bytes long read by `read`; none when BmpFile::whole
    // would refuse the file, it cannot be read, or it is run-length data in
    // a file of nearly 4 GiB or more, or of more than ImageLoad::pixelLimit
    // pixels.
    static std::optional<BmpRows> of(const BmpFile::Header& header, qint64 length, Read read);

    const BmpFile::Header& header() const { return m_header; }
    int bands() const { return m_header.hasAlpha ? 4 : 3; }

    // The picture's rows from `top` (counted from its top), `count` of
    // them, their pixels from `left`, `width` of them, into `out`, whose
    // rows lie `stride` bytes apart. False when the file could not be read.
    bool decode(int top, int count, int left, int width, uchar* out, qsizetype stride, Scratch& scratch) const;

private:
    BmpRows(const BmpFile::Header& header, qint64 length, Read read);
    bool readColours();
    bool noteRuns();
    bool decodePlain(int top, int count, int left, int width, uchar* out, qsizetype stride, Scratch& scratch) const;
    bool decodeRuns(int top, int count, int left, int width, uchar* out, qsizetype stride, Scratch& scratch) const;
    bool decodeRunRows(int top, int count, int left, int width, uchar* out, qsizetype stride, Scratch& scratch) const;
    // The pixels of a row of colour indices (or of 16, 24 or 32-bit values
    // as stored) from `left`, `width` of them.
    void indexedPixels(const uchar* in, int left, int width, uchar* out) const;
    void directPixels(const uchar* in, int left, int width, uchar* out) const;

    BmpFile::Header m_header;
    qint64 m_length = 0;
    Read m_read;
    qint64 m_rowBytes = 0;   // of an uncompressed row as stored, padding included
    BmpRunWalk m_walk;
    // The colours of indices 0 to 255 as r, g, b; black past the table.
    std::array<std::array<uchar, 3>, 256> m_colours{};
    // Of 16, 24 and 32-bit pixels, as Qt's decoder takes them: each
    // channel's mask, the shift that brings it down and the factor that
    // spreads it over a byte.
    struct Channel {
        quint32 mask = 0;
        int shift = 0;
        quint32 scale = 0;
    };
    std::array<Channel, 4> m_channels{};  // red, green, blue, alpha
    std::optional<BmpRunIndex> m_runs;    // where run-length data writes
};

} // namespace Platform
