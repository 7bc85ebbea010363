#include "Platform/Archive/ProgramStreamHeader.h"

#include <QByteArray>

#include <zlib.h>

namespace Platform {
namespace {

// Fields read in turn; one that would run past the bytes spoils the rest.
class Fields {
public:
    Fields(QByteArrayView bytes, qsizetype at) : m_bytes(bytes), m_at(at) {}

    quint64 bigEndian(int width) { return number(width, true); }
    quint64 littleEndian(int width) { return number(width, false); }
    QByteArrayView take(quint64 length)
    {
        if (!m_ok || length > quint64(m_bytes.size() - m_at)) {
            m_ok = false;
            return {};
        }
        const QByteArrayView taken = m_bytes.sliced(m_at, qsizetype(length));
        m_at += qsizetype(length);
        return taken;
    }
    qsizetype at() const { return m_at; }
    bool ok() const { return m_ok; }

private:
    quint64 number(int width, bool big)
    {
        const QByteArrayView bytes = take(quint64(width));
        quint64 value = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const quint64 byte = quint8(bytes[big ? i : bytes.size() - 1 - i]);
            value = value << 8 | byte;
        }
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at;
    bool m_ok = true;
};

// lzop's header, as lzop writes and checks it.
constexpr QByteArrayView kLzopMagic("\x89LZO\x00\r\n\x1a\n", 9);
constexpr quint64 kLzopExtraField = 0x40;
constexpr quint64 kLzopFilter = 0x800;
constexpr quint64 kLzopHeaderCrc32 = 0x1000;
constexpr quint64 kLzopReserved = 0x000fc000;  // no flag of lzop's, nor its system or character set
constexpr quint64 kLzopLongestBlock = 64 << 20;

// lrzip 0.6's file, as lrzip writes and checks it.
constexpr QByteArrayView kLrzipMagic("LRZI", 4);
constexpr qsizetype kLrzipMagicLength = 24;
constexpr quint64 kLrzipStored = 3;  // a stream's first header: no compression, no bytes

} // namespace

bool ProgramStreamHeader::isLzopTar(QByteArrayView prefix)
{
    if (!prefix.startsWith(kLzopMagic))
        return false;
    Fields fields(prefix, kLzopMagic.size());
    const quint64 version = fields.bigEndian(2);
    fields.bigEndian(2);  // the library's version
    // From 0.94 on the header names the version needed, the level and a
    // second half of the time.
    const bool current = version >= 0x0940;
    if (version < 0x0900 || (current && fields.bigEndian(2) < 0x0900))
        return false;
    const quint64 method = fields.bigEndian(1);
    if (method < 1 || method > 3 || (current && fields.bigEndian(1) > 9))
        return false;
    const quint64 flags = fields.bigEndian(4);
    if (flags & kLzopReserved)
        return false;
    if (flags & kLzopFilter)
        fields.bigEndian(4);
    fields.take(current ? 12 : 8);  // mode and time
    const QByteArrayView name = fields.take(fields.bigEndian(1));
    if (!fields.ok())
        return false;
    const QByteArrayView header = prefix.sliced(kLzopMagic.size(), fields.at() - kLzopMagic.size());
    const auto* bytes = reinterpret_cast<const Bytef*>(header.data());
    const uLong sum = flags & kLzopHeaderCrc32 ? crc32(crc32(0, nullptr, 0), bytes, uInt(header.size()))
                                               : adler32(adler32(0, nullptr, 0), bytes, uInt(header.size()));
    if (fields.bigEndian(4) != sum)
        return false;
    if (flags & kLzopExtraField) {
        fields.take(fields.bigEndian(4));
        fields.bigEndian(4);  // its checksum
    }
    // The first block: its length, and what it packs to, never more.
    const quint64 unpacked = fields.bigEndian(4);
    const quint64 packed = fields.bigEndian(4);
    if (!fields.ok() || unpacked == 0 || unpacked > kLzopLongestBlock || packed == 0 || packed > unpacked)
        return false;
    const QByteArray packedName = name.toByteArray().toLower();
    return packedName.isEmpty() || packedName.endsWith(".tar");
}

bool ProgramStreamHeader::isLrzip(QByteArrayView prefix, qint64 size)
{
    if (prefix.size() < kLrzipMagicLength || !prefix.startsWith(kLrzipMagic))
        return false;
    // Version 0.6; the sum at the end an MD5 or none; not encrypted.
    if (prefix[4] != 0 || prefix[5] != 6 || quint8(prefix[21]) > 1 || prefix[22] != 0)
        return false;
    Fields fields(prefix, kLrzipMagicLength);
    const int width = int(fields.littleEndian(1));  // of every length and offset in the chunk
    const quint64 last = fields.littleEndian(1);
    if (width < 1 || width > 8 || last > 1 || (fields.littleEndian(width) >> 63) != 0)  // the chunk's length
        return false;
    const qint64 headerLength = 1 + 3 * width;
    struct Header {
        quint64 type, packed, unpacked, next;
    };
    const auto header = [&] {
        Header read;
        read.type = fields.littleEndian(1);
        read.packed = fields.littleEndian(width);
        read.unpacked = fields.littleEndian(width);
        read.next = fields.littleEndian(width);
        return read;
    };
    // Both streams' first headers, and the offsets of their first blocks,
    // count from here; a header of zeros before them is passed over, as
    // lrzip passes it.
    qint64 start = fields.at();
    Header streams[2] = {header(), {}};
    if (streams[0].type == kLrzipStored && streams[0].packed == 0 && streams[0].unpacked == 0 && streams[0].next == 0) {
        start = fields.at();
        streams[0] = header();
    }
    streams[1] = header();
    if (!fields.ok() || streams[0].next == streams[1].next)
        return false;
    const qint64 room = size - start - headerLength;  // the furthest a block's header may begin
    for (const Header& stream : streams) {
        if (stream.type != kLrzipStored || stream.packed != 0 || stream.unpacked != 0 ||
            stream.next < quint64(2 * headerLength) || room < 0 || stream.next > quint64(room))
            return false;
    }
    return true;
}

} // namespace Platform
