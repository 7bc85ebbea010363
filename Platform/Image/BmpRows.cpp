#include "Platform/Image/BmpRows.h"

#include "Platform/Image/ImageLoad.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Platform {
namespace {

// The most of the file read at once for a few rows; a row longer than this
// is read alone.
constexpr qint64 rowsReadAtMost = 4 * 1024 * 1024;
// The walk through run-length data reads this much at a time.
constexpr qint64 runsReadAhead = 256 * 1024;
// Run-length rows are decoded this many colour indices at a time, or a row.
constexpr qint64 runIndicesAtMost = 256 * 1024;
// Walks through run-length data at most this far apart are read together.
constexpr qint64 readTogether = 256;
// Qt's decoder brings a channel's mask down to its lowest set bit...
int maskShift(quint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        ++shift;
        mask >>= 1;
    }
    return shift;
}

// ...and spreads its values over 0 to 255 by a whole factor: 8 for 5 bits,
// 1 for 8, and 0, which takes every value to 0, for a mask wider than 8 bits.
quint32 maskScale(quint32 lowMask) { return 256 / (quint64(lowMask) + 1); }

// The file's bytes from a moving offset, read a block at a time.
class AheadBytes {
public:
    AheadBytes(const BmpRows::Read& read, qint64 length)
        : m_read(read)
        , m_length(length)
    {
    }

    // The byte at `at`, or -1 past the file's end or when it cannot be read.
    int operator()(qint64 at) const
    {
        if (at < m_start || at >= m_start + m_bytes.size()) {
            if (at < 0 || at >= m_length || m_failed)
                return -1;
            m_bytes.resize(std::min(runsReadAhead, m_length - at));
            m_start = at;
            if (!m_read(at, m_bytes.data(), m_bytes.size())) {
                m_failed = true;
                m_bytes.clear();
                return -1;
            }
        }
        return uchar(m_bytes[at - m_start]);
    }

    bool failed() const { return m_failed; }

private:
    const BmpRows::Read& m_read;
    qint64 m_length;
    mutable QByteArray m_bytes;
    mutable qint64 m_start = 0;
    mutable bool m_failed = false;
};

// The file's bytes for walks through run-length data, read a stretch at a
// time as the walks reach them.
class WalkBytes {
public:
    WalkBytes(const BmpRows::Read& read, qint64 length, QByteArray& bytes)
        : m_read(read)
        , m_length(length)
        , m_bytes(bytes)
    {
    }

    // Holds the bytes a command at `at` reads, the data taken to end at
    // `end`, reading up to a read ahead from `at` when they are not held;
    // false when they cannot be read.
    bool hold(qint64 at, qint64 end)
    {
        const qint64 needed = std::min({at + BmpRunWalk::longestCommand, end, m_length});
        if (at >= m_held.start && needed <= m_held.start + m_held.size)
            return true;
        const qint64 size = std::max<qint64>(0, std::min({at + runsReadAhead, end, m_length}) - at);
        m_bytes.resize(size);
        m_held = {reinterpret_cast<const uchar*>(m_bytes.constData()), at, size};
        return size == 0 || m_read(at, m_bytes.data(), size);
    }

    const BmpRunWalk::Held& held() const { return m_held; }

private:
    const BmpRows::Read& m_read;
    qint64 m_length;
    QByteArray& m_bytes;
    BmpRunWalk::Held m_held;
};

// Writes what a walk through run-length data paints (BmpRunWalk::step) into
// the colour indices of a few rows, from `left`, `width` of them a row, in
// rows `width` apart: the picture's indices, as Qt lays them out, from
// `from` to `to`, clipped to those columns.
struct RunPainter {
    qint64 from;
    qint64 to;
    qint64 rowStride;
    int top;
    int left;
    int width;
    uchar* indices;
    mutable qint64 lastRow = 0;
    mutable qint64 lastRowStart = 0;
    // Calls put(into, offset, count): `count` indices from the stretch's
    // `offset`th into `into`, for each row the stretch at `at` lies in.
    template <typename Put>
    void clipped(qint64 at, int count, const Put& put) const
    {
        for (qint64 begin = std::max(at, from), end = std::min(at + count, to); begin < end;) {
            // Most stretches lie in the row of the one before.
            if (begin < lastRowStart || begin >= lastRowStart + rowStride) {
                lastRow = begin / rowStride;
                lastRowStart = lastRow * rowStride;
            }
            const qint64 row = lastRow;
            const qint64 rowStart = lastRowStart;
            const qint64 rowEnd = std::min(end, rowStart + rowStride);
            const qint64 firstColumn = std::max<qint64>(begin - rowStart, left);
            const qint64 pastColumn = std::min<qint64>(rowEnd - rowStart, qint64(left) + width);
            if (firstColumn < pastColumn)
                put(indices + (row - top) * width + (firstColumn - left), rowStart + firstColumn - at,
                    pastColumn - firstColumn);
            begin = rowEnd;
        }
    }
    void run(qint64 at, int count, uchar first, uchar second) const
    {
        clipped(at, count, [&](uchar* into, qint64 offset, qint64 length) {
            if (first == second) {
                std::memset(into, first, size_t(length));
                return;
            }
            for (qint64 i = 0; i < length; ++i)
                into[i] = (offset + i) & 1 ? second : first;
        });
    }
    void literal(qint64 at, int count, const uchar* values) const
    {
        clipped(at, count, [&](uchar* into, qint64 offset, qint64 length) {
            std::memcpy(into, values + offset, size_t(length));
        });
    }
};

} // namespace

BmpRows::BmpRows(const BmpFile::Header& header, qint64 length, Read read)
    : m_header(header)
    , m_length(length)
    , m_read(std::move(read))
    , m_rowBytes((qint64(header.width) * header.bitsPerPixel + 31) / 32 * 4)
    , m_walk(header)
{
}

std::optional<BmpRows> BmpRows::of(const BmpFile::Header& header, qint64 length, Read read)
{
    if (header.width < 1 || header.height < 1 || length < header.pixelsAt)
        return std::nullopt;
    // Run-length data is noted by 32-bit offsets (BmpRunIndex), to a command
    // past the file's end; no BMP read so (DescriptorSource::largestInMemory)
    // is nearly as long. And its notes are by the picture: one larger than
    // any read is not taken, whatever its header claims.
    if (header.runLength()
        && (length > qint64(std::numeric_limits<quint32>::max()) - 2 * BmpRunWalk::longestCommand
            || header.pixels() > ImageLoad::pixelLimit))
        return std::nullopt;
    BmpRows rows(header, length, std::move(read));
    if (!rows.readColours())
        return std::nullopt;
    if (header.runLength() && !rows.noteRuns())
        return std::nullopt;
    return rows;
}

bool BmpRows::readColours()
{
    const int bits = m_header.bitsPerPixel;
    if (bits <= 8) {
        // Qt's decoder takes each entry's blue, green and red, and gives an
        // index past the table black (BmpFile::picture); a 1-bit picture
        // with one colour in its table shows its other index white.
        const qint64 size = qint64(m_header.colours) * m_header.colourBytes;
        if (m_header.colours < 1 || m_header.colours > (1 << bits))
            return false;
        QByteArray table(size, Qt::Uninitialized);
        if (!m_read(m_header.coloursAt, table.data(), size))
            return false;
        for (int i = 0; i < m_header.colours; ++i) {
            const auto* entry = reinterpret_cast<const uchar*>(table.constData()) + qint64(i) * m_header.colourBytes;
            m_colours[size_t(i)] = {entry[2], entry[1], entry[0]};
        }
        if (bits == 1 && m_header.colours == 1)
            m_colours[1] = {255, 255, 255};
        return true;
    }
    if (m_header.compression == 3) {
        const quint32 masks[4] = {m_header.redMask, m_header.greenMask, m_header.blueMask, m_header.alphaMask};
        for (size_t i = 0; i < 4; ++i) {
            // A mask of all 32 bits leaves Qt's decoder no factor: it decodes nothing.
            if (masks[i] == 0xFFFFFFFFu)
                return false;
            const int shift = maskShift(masks[i]);
            m_channels[i] = {masks[i], shift, maskScale(masks[i] >> shift)};
        }
    } else if (bits == 16) {
        // Five bits each, as Windows keeps them, each brought to the top of a byte.
        m_channels[0] = {0x7C00, 7, 1};
        m_channels[1] = {0x03E0, 2, 1};
        m_channels[2] = {0x001F, 0, 8};
    } else {
        m_channels[0] = {0x00FF0000, 16, 1};
        m_channels[1] = {0x0000FF00, 8, 1};
        m_channels[2] = {0x000000FF, 0, 1};
        if (m_header.hasAlpha)
            m_channels[3] = {m_header.alphaMask, 24, 1};
    }
    return true;
}

bool BmpRows::noteRuns()
{
    const AheadBytes byte(m_read, m_length);
    BmpRunIndex index(m_walk, m_header.height);
    const std::optional<BmpRunWalk::Place> end =
        m_walk.walkAll(byte, [&](const BmpRunWalk::Place& next, qint64 first, qint64 past) {
            index.noteCommand(next, first, past);
        });
    if (!end || byte.failed() || !index.finish(m_walk, *end, m_length, m_read))
        return false;
    m_runs = std::move(index);
    return true;
}

bool BmpRows::decode(int top, int count, int left, int width, uchar* out, qsizetype stride, Scratch& scratch) const
{
    if (top < 0 || count < 0 || left < 0 || width < 0 || qint64(top) + count > m_header.height
        || qint64(left) + width > m_header.width)
        return false;
    if (count == 0 || width == 0)
        return true;
    return m_header.runLength() ? decodeRuns(top, count, left, width, out, stride, scratch)
                                : decodePlain(top, count, left, width, out, stride, scratch);
}

bool BmpRows::decodePlain(int top, int count, int left, int width, uchar* out, qsizetype stride,
                          Scratch& scratch) const
{
    const int bits = m_header.bitsPerPixel;
    // The bytes of each row the pixels lie in.
    const qint64 first = qint64(left) * bits / 8;
    const qint64 last = (qint64(left + width) * bits + 7) / 8;
    const int leftInBytes = int((qint64(left) * bits % 8) / std::max(bits, 1));
    // Whole rows together while they are most of what is read; else each
    // row's part alone.
    const bool wholeRows = (last - first) * 2 >= m_rowBytes;
    const qint64 rowsAtOnce = wholeRows ? std::max<qint64>(1, rowsReadAtMost / m_rowBytes) : 1;
    for (int done = 0; done < count;) {
        const int rows = int(std::min<qint64>(rowsAtOnce, count - done));
        // Rows lie bottom up unless the header says otherwise: the rows
        // from `top + done` lie one after another, lowest first.
        const int lowest = top + done + rows - 1;
        const qint64 firstStored = m_header.topDown ? top + done : m_header.height - 1 - lowest;
        const qint64 from = m_header.pixelsAt + firstStored * m_rowBytes + (wholeRows ? 0 : first);
        const qint64 size = wholeRows ? rows * m_rowBytes : last - first;
        scratch.bytes.resize(size);
        if (!m_read(from, scratch.bytes.data(), size))
            return false;
        for (int i = 0; i < rows; ++i) {
            const int y = top + done + i;
            const qint64 stored = m_header.topDown ? i : rows - 1 - i;
            const auto* in = reinterpret_cast<const uchar*>(scratch.bytes.constData())
                             + (wholeRows ? stored * m_rowBytes + first : 0);
            uchar* to = out + qsizetype(y - top) * stride;
            if (bits > 8) {
                directPixels(in, 0, width, to);
                continue;
            }
            if (bits == 8) {
                indexedPixels(in, 0, width, to);
                continue;
            }
            // Colour indices packed two or eight to a byte, from `first`.
            for (int x = 0; x < width; ++x, to += 3) {
                const int at = leftInBytes + x;
                const uint index =
                    bits == 4 ? (in[at / 2] >> (at & 1 ? 0 : 4)) & 0x0F : (in[at / 8] >> (7 - at % 8)) & 1;
                const std::array<uchar, 3>& colour = m_colours[index];
                to[0] = colour[0];
                to[1] = colour[1];
                to[2] = colour[2];
            }
        }
        done += rows;
    }
    return true;
}

bool BmpRows::decodeRuns(int top, int count, int left, int width, uchar* out, qsizetype stride,
                         Scratch& scratch) const
{
    // A few rows at a time, their indices held to runIndicesAtMost unless a
    // row alone takes more.
    const int rowsAtOnce = int(std::clamp<qint64>(runIndicesAtMost / width, 1, count));
    for (int done = 0; done < count; done += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, count - done);
        if (!decodeRunRows(top + done, rows, left, width, out + qsizetype(done) * stride, stride, scratch))
            return false;
    }
    return true;
}

bool BmpRows::decodeRunRows(int top, int count, int left, int width, uchar* out, qsizetype stride,
                            Scratch& scratch) const
{
    // The rows' colour indices from `left`, `width` of them, each row `width`
    // apart; what the data skips is the first colour.
    scratch.indices.assign(size_t(count) * size_t(width), 0);
    std::vector<Walk>& walks = scratch.walks;
    walks.clear();
    m_runs->writing(top, count, left, qint64(left) + width,
                    [&](const BmpRunWalk::Place& place, qint64 until, qint64 first, qint64 past) {
                        walks.push_back({place, until, first, past});
                    });
    // Each walk paints its own cells; a cell's walks go in the data's order,
    // as all are walked by where they end. Those near one another in the
    // data are read together.
    std::sort(walks.begin(), walks.end(), [](const Walk& a, const Walk& b) { return a.until < b.until; });
    const qint64 rowStride = m_walk.stride();
    WalkBytes bytes(m_read, m_length, scratch.bytes);
    for (size_t i = 0; i < walks.size();) {
        qint64 start = walks[i].place.at;
        qint64 end = walks[i].until;
        size_t near = i + 1;
        for (; near < walks.size() && walks[near].place.at <= end + readTogether; ++near) {
            start = std::min(start, walks[near].place.at);
            end = std::max(end, walks[near].until);
        }
        // Read in one go when that is no more than one read ahead; else each
        // walk reads its own stretch alone.
        const bool together = end - start <= runsReadAhead;
        if (together && !bytes.hold(start, end))
            return false;
        for (; i < near; ++i) {
            const Walk& walk = walks[i];
            const RunPainter paint{walk.first, walk.past, rowStride, top, left, width, scratch.indices.data(), 0, 0};
            for (BmpRunWalk::Place place = walk.place; place.at < walk.until;) {
                if (!bytes.hold(place.at, together ? end : walk.until))
                    return false;
                // The data was noted as read to its end, and whole.
                const BmpRunWalk::Step step = m_walk.step<true>(bytes.held(), place, paint);
                if (step == BmpRunWalk::Step::ended || step == BmpRunWalk::Step::refused)
                    return false;
            }
        }
    }
    for (int row = 0; row < count; ++row)
        indexedPixels(scratch.indices.data() + qsizetype(row) * width, 0, width, out + qsizetype(row) * stride);
    return true;
}

void BmpRows::indexedPixels(const uchar* in, int left, int width, uchar* out) const
{
    in += left;
    for (int x = 0; x < width; ++x, out += 3) {
        const std::array<uchar, 3>& colour = m_colours[in[x]];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
    }
}

void BmpRows::directPixels(const uchar* in, int left, int width, uchar* out) const
{
    const int bits = m_header.bitsPerPixel;
    const int step = bits / 8;
    const bool alpha = m_header.hasAlpha;
    in += qsizetype(left) * step;
    // As stored, blue, green, red: most pictures.
    if (!alpha && bits >= 24 && m_header.compression == 0) {
        for (int x = 0; x < width; ++x, in += step, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
        return;
    }
    const int bands = alpha ? 4 : 3;
    for (int x = 0; x < width; ++x, in += step, out += bands) {
        quint32 value = in[0] | quint32(in[1]) << 8;
        if (bits > 16)
            value |= quint32(in[2]) << 16;
        if (bits > 24)
            value |= quint32(in[3]) << 24;
        for (int band = 0; band < bands; ++band) {
            const Channel& channel = m_channels[size_t(band)];
            out[band] = uchar(((value & channel.mask) >> channel.shift) * channel.scale);
        }
    }
}

} // namespace Platform
