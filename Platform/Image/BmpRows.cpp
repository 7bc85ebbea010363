#include "Platform/Image/BmpRows.h"

#include <algorithm>
#include <cstring>

namespace Platform {
namespace {

// The most of the file read at once for a few rows; a row longer than this
// is read alone.
constexpr qint64 rowsReadAtMost = 4 * 1024 * 1024;
// The walk through run-length data reads this much at a time.
constexpr qint64 runsReadAhead = 256 * 1024;
// Run-length rows wider than this are left to the whole decode: each thread
// decoding rows holds one row's colour indices whole.
constexpr qint64 widestRunRow = 1 << 22;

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

// Where a walk through run-length data stands: the next command, the pixel
// it writes next and its row, counted from the bottom as rows are stored.
struct RunWalk {
    qint64 at = 0;
    qint64 x = 0;
    int row = 0;
};

enum class RunsEnd {
    row,      // went on to another row
    marker,   // the end of the picture
    lastRow,  // the end of the last row: Qt's decoder reads no further
    stopped,  // what a row alone cannot follow, or data that ends inside a command
};

// Walks one row's run-length commands from `walk` as Qt's decoder does,
// writing the colour indices into `indices` (paddedWidth of them) when given;
// `byte` gives the data's byte at an offset, or -1 where there is none.
template <typename Byte>
RunsEnd walkRunRow(const Byte& byte, RunWalk& walk, const BmpFile::Header& header, qint64 paddedWidth,
                   uchar* indices)
{
    const bool fourBit = header.compression == 2;
    const qint64 width = header.width;
    const int row = walk.row;
    // How many of `count` pixels from the walk's place land in the row: Qt's
    // decoder stops a run at the end of the first row it decodes, and lets
    // a run of any later row go on into the picture's memory past it: into
    // the row's padding, unseen, and then into the rows decoded before it.
    const auto fits = [&](int count) -> int {
        if (row == 0)
            return int(std::min<qint64>(count, width - walk.x));
        return walk.x + count <= paddedWidth ? count : -1;
    };
    for (;;) {
        const int count = byte(walk.at);
        const int code = count < 0 ? -1 : byte(walk.at + 1);
        if (code < 0)
            return RunsEnd::stopped;
        walk.at += 2;
        if (count > 0) {
            // A run of one index, or of two alternating.
            const int taken = fits(count);
            if (taken < 0)
                return RunsEnd::stopped;
            if (indices) {
                uchar* to = indices + walk.x;
                if (fourBit)
                    for (int i = 0; i < taken; ++i)
                        to[i] = uchar(i & 1 ? code & 0x0F : code >> 4);
                else
                    std::memset(to, code, size_t(taken));
            }
            walk.x += taken;
            continue;
        }
        switch (code) {
        case 0:
            walk.x = 0;
            ++walk.row;
            return walk.row >= header.height ? RunsEnd::lastRow : RunsEnd::row;
        case 1:
            return RunsEnd::marker;
        case 2: {
            const int right = byte(walk.at);
            const int up = right < 0 ? -1 : byte(walk.at + 1);
            if (up < 0)
                return RunsEnd::stopped;
            walk.at += 2;
            walk.x = std::min(walk.x + right, width - 1);
            walk.row = int(std::min<qint64>(qint64(walk.row) + up, header.height - 1));
            if (walk.row != row)
                return RunsEnd::row;
            continue;
        }
        default: {
            // `code` indices as they are, padded to a whole 16-bit word. One
            // cut short at the first row's end leaves Qt reading the rest of
            // it as commands.
            if (fits(code) != code)
                return RunsEnd::stopped;
            const qint64 bytes = fourBit ? (code + 1) / 2 : code;
            for (qint64 i = 0; i < bytes; ++i) {
                const int value = byte(walk.at + i);
                if (value < 0)
                    return RunsEnd::stopped;
                if (!indices)
                    continue;
                if (!fourBit) {
                    indices[walk.x + i] = uchar(value);
                } else {
                    indices[walk.x + 2 * i] = uchar(value >> 4);
                    if (2 * i + 1 < code)
                        indices[walk.x + 2 * i + 1] = uchar(value & 0x0F);
                }
            }
            walk.at += bytes + (bytes & 1);
            walk.x += code;
        }
        }
    }
}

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

} // namespace

BmpRows::BmpRows(const BmpFile::Header& header, qint64 length, Read read)
    : m_header(header)
    , m_length(length)
    , m_read(std::move(read))
    , m_rowBytes((qint64(header.width) * header.bitsPerPixel + 31) / 32 * 4)
    , m_paddedWidth(int(std::min<qint64>((qint64(header.width) + 3) / 4 * 4, widestRunRow + 4)))
{
}

std::optional<BmpRows> BmpRows::of(const BmpFile::Header& header, qint64 length, Read read)
{
    if (header.width < 1 || header.height < 1 || length < header.pixelsAt)
        return std::nullopt;
    BmpRows rows(header, length, std::move(read));
    if (!rows.readColours())
        return std::nullopt;
    if (header.runLength() && !rows.noteRows())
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

bool BmpRows::noteRows()
{
    if (m_header.width > widestRunRow)
        return false;
    const AheadBytes byte(m_read, m_length);
    RunWalk walk{m_header.pixelsAt, 0, 0};
    m_starts.push_back({0, 0, walk.at});
    // Noted rows past a quarter of a byte a pixel (rows under 64 pixels
    // wide), beyond the first thousands, cost more than the rows save.
    const qint64 mostStarts = std::max<qint64>(m_header.pixels() / 64, 1 << 16);
    for (;;) {
        const RunsEnd end = walkRunRow(byte, walk, m_header, m_paddedWidth, nullptr);
        if (end == RunsEnd::stopped)
            return false;
        if (end != RunsEnd::row) {
            m_runsEnd = walk.at;
            if (end == RunsEnd::marker)
                return true;
            break;
        }
        if (qint64(m_starts.size()) >= mostStarts)
            return false;
        m_starts.push_back({walk.row, int(walk.x), walk.at});
    }
    // Past the last row, as BmpFile::whole() does: the data must still
    // reach its end marker, or it is no whole BMP.
    for (qint64 at = walk.at;;) {
        const int count = byte(at);
        const int code = count < 0 ? -1 : byte(at + 1);
        if (code < 0)
            return false;
        at += 2;
        if (count > 0 || code == 0)
            continue;
        if (code == 1)
            return true;
        if (code == 2) {
            at += 2;
            continue;
        }
        qint64 length = m_header.compression == 2 ? (code + 1) / 2 : code;
        at += length + (length & 1);
    }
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
    const int height = m_header.height;
    // The rows asked for, as stored: from `lowest` up to `highest`.
    const int highest = height - 1 - top;
    const int lowest = height - top - count;
    const auto byRow = [](const RowStart& start, int row) { return start.row < row; };
    const auto firstStart = std::lower_bound(m_starts.begin(), m_starts.end(), lowest, byRow);
    const auto pastStarts = std::lower_bound(firstStart, m_starts.end(), highest + 1, byRow);
    // The data of these rows, read at once when it is not too long.
    const auto endOf = [&](std::vector<RowStart>::const_iterator start) {
        return start + 1 == m_starts.end() ? m_runsEnd : (start + 1)->at;
    };
    qint64 base = 0;
    const auto readSpan = [&](qint64 from, qint64 to) {
        base = from;
        scratch.bytes.resize(to - from);
        return m_read(from, scratch.bytes.data(), to - from);
    };
    const bool together = firstStart != pastStarts && endOf(pastStarts - 1) - firstStart->at <= rowsReadAtMost;
    if (together && !readSpan(firstStart->at, endOf(pastStarts - 1)))
        return false;
    const auto byte = [&](qint64 at) -> int {
        const qint64 i = at - base;
        return i >= 0 && i < scratch.bytes.size() ? uchar(scratch.bytes[i]) : -1;
    };
    scratch.indices.resize(size_t(m_paddedWidth));
    auto start = firstStart;
    for (int row = lowest; row <= highest; ++row) {
        std::fill(scratch.indices.begin(), scratch.indices.end(), uchar(0));
        if (start != pastStarts && start->row == row) {
            if (!together && !readSpan(start->at, endOf(start)))
                return false;
            RunWalk walk{start->at, start->x, row};
            if (walkRunRow(byte, walk, m_header, m_paddedWidth, scratch.indices.data()) == RunsEnd::stopped)
                return false;
            ++start;
        }
        indexedPixels(scratch.indices.data(), left, width, out + qsizetype(highest - row) * stride);
    }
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
