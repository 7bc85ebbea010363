#pragma once

#include "Platform/Image/BmpFile.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace Platform {

// A BMP's run-length data walked a command at a time as Qt's BMP decoder
// walks it (read_dib_body in Qt 6.4's qbmphandler.cpp), over the picture of
// colour indices Qt decodes into: rows top first, `stride` bytes apart (the
// width rounded up to four), the bottom row decoded first.
//
// Qt writes where its pointer stands and holds a run, and a literal run,
// only to the end of the bottom row: a run of a later row that passes its
// row's end goes on through the row's padding into the rows under it,
// decoded before; one that would pass the bottom row's end is cut there,
// and a literal cut so has the rest of its bytes read as commands. A jump
// stops at the last pixel of a row and at the top row; an end of line past
// the top row, a lone zero at the data's end, or the data's end where a
// command starts end the picture, with the pixels not reached left as they
// were (zeros: see BmpFile::decode).
//
// Two streams Qt's decoder does not read to a picture: a literal run of 8
// bits whose bytes the file cuts short (it fails the picture), and one whose
// last index, or a run of 8 bits whose index, lies past the data's end (it
// writes a byte it never read, whatever its stack held).
class BmpRunWalk {
public:
    // Where the walk stands, before a command.
    struct Place {
        qint64 at = 0;   // the command's offset in the file
        qint64 to = 0;   // the offset in the picture the next index goes to
        qint64 x = 0;    // Qt's count of the row's pixels, which a jump adds to
        int row = 0;     // counted from the bottom, as rows are stored
    };

    enum class Step {
        on,       // a command was read; another may follow
        cut,      // as on, a literal run cut at the bottom row's end
        ended,    // Qt's decoder reads no further
        refused,  // Qt's decoder gives no picture of the data (see above)
    };

    // What a command wrote, as step() paints it: the stretch of the picture
    // from `first` to `past` (first == past when none).
    struct Wrote {
        qint64 first = 0;
        qint64 past = 0;
        void run(qint64 to, int count, uchar, uchar)
        {
            first = to;
            past = to + count;
        }
        void literal(qint64 to, int count, const uchar*) { run(to, count, 0, 0); }
    };

    // The file's bytes from `start`, `size` of them, held together in
    // memory, as step() reads them: -1 where none is held.
    struct Held {
        const uchar* bytes = nullptr;
        qint64 start = 0;
        qint64 size = 0;
        int operator()(qint64 at) const
        {
            const qint64 i = at - start;
            return i >= 0 && i < size ? bytes[i] : -1;
        }
        // `count` bytes from `at`, all held.
        const uchar* together(qint64 at, qint64) const { return bytes + (at - start); }
    };

    // The most a command reads: a literal run of 255 indices of 8 bits, to
    // a whole 16-bit word.
    static constexpr qint64 longestCommand = 2 + 256;

    explicit BmpRunWalk(const BmpFile::Header& header);

    qint64 stride() const { return m_stride; }
    // The first command, at the bottom row's start.
    Place start() const;

    // Walks the whole data as Qt's decoder does, calling note(place,
    // first, past) after each command: where the walk stands next, and the
    // stretch of the picture the command wrote (first == past when none).
    // Where Qt's decoder stopped reading; none when it gives no picture of
    // the data, or the data, each literal run taken whole as its writer
    // meant, does not reach its end marker (see markerFrom).
    template <typename Byte, typename Note>
    std::optional<Place> walkAll(const Byte& byte, Note&& note) const;

    // Reads the command at `place` as Qt's decoder does and moves `place`
    // past it. `byte(offset)` gives the file's byte there, or -1 where there
    // is none. What the command writes goes to `paint`: a run as
    // paint.run(to, count, first, second), `count` indices from `to`, first
    // and second by turns (the same with 8 bits); a literal run as
    // paint.literal(to, count, indices), its indices given only
    // `withIndices`, else null, when byte.together(offset, count) gives the
    // file's bytes from `offset` on, all there.
    template <bool withIndices, typename Byte, typename Paint>
    Step step(const Byte& byte, Place& place, Paint&& paint) const;

    // Whether the data from `at` reaches its end-of-picture marker, each
    // literal run taken whole, as a writer of the file meant it: a copy cut
    // part-way, or data that has no end, is no whole BMP (BmpFile::whole).
    template <typename Byte>
    static bool markerFrom(const Byte& byte, qint64 at, bool fourBit);

private:
    qint64 m_pixelsAt = 0;
    bool m_fourBit = false;
    qint64 m_width = 0;
    int m_height = 0;
    qint64 m_stride = 0;
    qint64 m_end = 0;  // just past the bottom row's last pixel: no run goes further
};

template <bool withIndices, typename Byte, typename Paint>
BmpRunWalk::Step BmpRunWalk::step(const Byte& byte, Place& place, Paint&& paint) const
{
    const int count = byte(place.at);
    if (count < 0)
        return Step::ended;
    const int code = byte(place.at + 1);
    if (count == 0 && (code < 0 || code == 1))
        return Step::ended;
    if (count > 0) {
        // A run of one index (8 bits), or of two alternating (4 bits). Qt reads
        // its index into the count's own variable with 4 bits, which a read past
        // the data's end leaves as it was.
        const int taken = int(std::min<qint64>(count, m_end - place.to));
        if (code < 0 && !m_fourBit && taken > 0)
            return Step::refused;
        const int both = code >= 0 ? code : taken;
        if (taken > 0)
            paint.run(place.to, taken, uchar(m_fourBit ? both >> 4 : both), uchar(m_fourBit ? both & 0x0F : both));
        place.at += 2;
        place.x += taken;
        place.to += taken;
        return Step::on;
    }
    switch (code) {
    case 0: // end of line
        place.at += 2;
        place.x = 0;
        ++place.row;
        if (place.row >= m_height)
            return Step::ended;
        place.to = (qint64(m_height) - place.row - 1) * m_stride;
        return Step::on;
    case 2: { // a jump right and up, held inside the picture
        const int right = byte(place.at + 2);
        const int up = byte(place.at + 3);
        // Qt reads on from where the data ends, and so writes nothing more.
        if (right < 0 || up < 0)
            return Step::ended;
        place.at += 4;
        place.x += right;
        if (place.x >= m_width)
            place.x = m_width - 1;
        place.row = int(std::min<qint64>(qint64(place.row) + up, m_height - 1));
        place.to = (qint64(m_height) - place.row - 1) * m_stride + place.x;
        return Step::on;
    }
    default: { // `code` indices as they are, to a whole 16-bit word
        std::array<uchar, 256> indices;
        const uchar* given = indices.data();
        const int taken = int(std::min<qint64>(code, m_end - place.to));
        qint64 at = place.at + 2;
        if (!m_fourBit) {
            if (taken > 0 && byte(at + taken - 1) < 0)
                return Step::refused;
            // The data's own bytes, where `byte` holds them together.
            if constexpr (withIndices)
                given = byte.together(at, taken);
            at += taken + (taken & 1);
        } else {
            // Two indices a byte; a read past the data's end leaves the
            // byte Qt read last (at first the count), but for a last index
            // alone, read into a variable of its own.
            int last = taken;
            for (int i = 0; i < taken / 2; ++i, ++at) {
                if (const int value = byte(at); value >= 0)
                    last = value;
                if constexpr (withIndices) {
                    indices[size_t(2 * i)] = uchar(last >> 4);
                    indices[size_t(2 * i + 1)] = uchar(last & 0x0F);
                }
            }
            if (taken & 1) {
                const int value = byte(at++);
                if (value < 0)
                    return Step::refused;
                indices[size_t(taken - 1)] = uchar(value >> 4);
            }
            if ((((taken & 3) + 1) & 2) == 2)
                ++at;
        }
        if (taken > 0)
            paint.literal(place.to, taken, withIndices ? given : nullptr);
        place.at = at;
        place.x += taken;
        place.to += taken;
        return taken < code ? Step::cut : Step::on;
    }
    }
}

template <typename Byte, typename Note>
std::optional<BmpRunWalk::Place> BmpRunWalk::walkAll(const Byte& byte, Note&& note) const
{
    Place place = start();
    // Where the data is first read otherwise than its writer meant: from a
    // cut literal run on, Qt reads the rest of its bytes as commands.
    std::optional<qint64> cutAt;
    for (;;) {
        const qint64 at = place.at;
        Wrote wrote;
        const Step step = this->step<false>(byte, place, wrote);
        if (step == Step::refused)
            return std::nullopt;
        if (step == Step::ended)
            break;
        if (step == Step::cut && !cutAt)
            cutAt = at;
        note(std::as_const(place), wrote.first, wrote.past);
    }
    if (!markerFrom(byte, cutAt.value_or(place.at), m_fourBit))
        return std::nullopt;
    return place;
}

template <typename Byte>
bool BmpRunWalk::markerFrom(const Byte& byte, qint64 at, bool fourBit)
{
    for (;;) {
        const int count = byte(at);
        const int code = count < 0 ? -1 : byte(at + 1);
        if (code < 0)
            return false;
        at += 2;
        if (count > 0 || code == 0)
            continue; // a run of one value, or an end of line
        if (code == 1)
            return true; // end of picture
        if (code == 2) { // a jump, two bytes
            at += 2;
            continue;
        }
        // `code` pixels as they are, padded to a whole 16-bit word.
        qint64 length = fourBit ? (code + 1) / 2 : code;
        length += length & 1;
        at += length;
    }
}

} // namespace Platform
