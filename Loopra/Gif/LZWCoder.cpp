#include "Loopra/Gif/LZWCoder.h"

#include <algorithm>

namespace Loopra {

namespace {

constexpr int maxCodeWidth = 12;
constexpr int tableCeiling = 4095; // codes up to 4094 are given out, then the table starts again

// Bits go out from the least significant end; bytes go into 255-byte sub-blocks.
class BitWriter {
public:
    explicit BitWriter(uchar* out) : m_out(out), m_lengthByte(nullptr) {}

    void put(int code, int width)
    {
        m_bits |= static_cast<quint32>(code) << m_count;
        m_count += width;
        while (m_count >= 8) {
            byte(static_cast<uchar>(m_bits & 0xFF));
            m_bits >>= 8;
            m_count -= 8;
        }
    }

    // Leftover bits as one more byte, the open sub-block closed, the terminator.
    uchar* finish()
    {
        if (m_count > 0)
            byte(static_cast<uchar>(m_bits & 0xFF));
        if (m_lengthByte)
            *m_lengthByte = static_cast<uchar>(m_inBlock);
        *m_out++ = 0x00;
        return m_out;
    }

private:
    void byte(uchar value)
    {
        if (!m_lengthByte) {
            m_lengthByte = m_out++;
            m_inBlock = 0;
        }
        *m_out++ = value;
        if (++m_inBlock == 255) {
            *m_lengthByte = 255;
            m_lengthByte = nullptr;
        }
    }

    uchar* m_out;
    uchar* m_lengthByte;
    int m_inBlock = 0;
    quint32 m_bits = 0;
    int m_count = 0;
};

} // namespace

LZWCoder::LZWCoder() : m_entries(new quint32[tableSize]) {}

QByteArray LZWCoder::encode(const uchar* indices, qsizetype count, int minCodeSize)
{
    // At most 12 bits per index and a clear code now and then, plus the
    // sub-block length bytes: two bytes per index and a margin always suffice.
    const size_t bound = static_cast<size_t>(count) * 2 + 64;
    if (m_out.size() < bound)
        m_out.resize(bound);

    const int m = minCodeSize;
    const int clearCode = 1 << m;
    const int endCode = clearCode + 1;
    int next = clearCode + 2;
    int width = m + 1;
    int limit = 1 << (m + 1);
    constexpr quint32 empty = 0xFFFFFFFFu;
    quint32* entries = m_entries.get();
    std::fill_n(entries, tableSize, empty);

    uchar* start = m_out.data();
    *start = static_cast<uchar>(m);
    BitWriter writer(start + 1);
    writer.put(clearCode, width);

    if (count == 0) {
        writer.put(endCode, width);
    } else {
        int prefix = indices[0];
        for (qsizetype i = 1; i < count; ++i) {
            const int c = indices[i];
            const quint32 key = static_cast<quint32>(prefix * 256 + c);
            quint32 slot = (key * 0x9E3779B1u) >> 19;
            while (entries[slot] != empty && (entries[slot] >> 12) != key)
                slot = (slot + 1) & (tableSize - 1);
            if (entries[slot] != empty) {
                prefix = static_cast<int>(entries[slot] & 0xFFF);
                continue;
            }
            writer.put(prefix, width);
            if (next == limit && width < maxCodeWidth) {
                ++width;
                limit <<= 1;
            }
            if (next < tableCeiling) {
                entries[slot] = (key << 12) | static_cast<quint32>(next++);
            } else {
                writer.put(clearCode, width);
                std::fill_n(entries, tableSize, empty);
                width = m + 1;
                limit = 1 << (m + 1);
                next = clearCode + 2;
            }
            prefix = c;
        }
        writer.put(prefix, width);
        writer.put(endCode, (next == limit && width < maxCodeWidth) ? width + 1 : width);
    }
    const uchar* end = writer.finish();
    return QByteArray(reinterpret_cast<const char*>(start), end - start);
}

} // namespace Loopra
