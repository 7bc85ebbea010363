#include "Platform/Image/ImageEnd.h"

#include "Platform/Image/ByteWindow.h"

#include <QtEndian>

#include <cstring>

namespace Platform {

bool ImageEnd::walked(const ImageHeader& header)
{
    return header.loader.startsWith(QStringLiteral("jpegload")) || header.loader.startsWith(QStringLiteral("pngload"));
}

bool ImageEnd::reached(const ImageHeader& header, ByteWindow& bytes)
{
    if (header.loader.startsWith(QStringLiteral("jpegload")))
        return jpeg(bytes);
    if (header.loader.startsWith(QStringLiteral("pngload")))
        return png(bytes);
    return true;
}

bool ImageEnd::jpeg(ByteWindow& bytes)
{
    const qint64 size = bytes.size();
    if (size < 4 || bytes.at(0) != 0xFF || bytes.at(1) != 0xD8)
        return false;
    qint64 at = 2;
    while (at < size) {
        if (bytes.at(at) != 0xFF)
            return false;
        while (at < size && bytes.at(at) == 0xFF)
            ++at;
        if (at >= size)
            return false;
        const int marker = bytes.at(at++);
        if (marker < 0)
            return false;
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        if (at + 2 > size)
            return false;
        const QByteArrayView field = bytes.from(at, 2);
        if (field.size() < 2)
            return false;
        const int length = (uchar(field[0]) << 8) | uchar(field[1]);
        if (length < 2)
            return false;
        at += length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data: runs until a marker other than a stuffed zero
        // or a restart marker.
        for (;;) {
            for (;;) {
                const QByteArrayView run = bytes.from(at);
                if (run.isEmpty())
                    return false;
                const void* found = std::memchr(run.data(), 0xFF, size_t(run.size()));
                if (found) {
                    at += static_cast<const char*>(found) - run.data();
                    break;
                }
                at += run.size();
            }
            if (at + 1 >= size)
                return false;
            const int next = bytes.at(at + 1);
            if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
                at += 2;
                continue;
            }
            if (next == 0xFF) {
                ++at;
                continue;
            }
            if (next < 0)
                return false;
            break;
        }
    }
    return false;
}

bool ImageEnd::png(ByteWindow& bytes)
{
    static constexpr char signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
    const qint64 size = bytes.size();
    const QByteArrayView start = bytes.from(0, 8);
    if (size < 8 || start.size() < 8 || std::memcmp(start.data(), signature, sizeof signature) != 0)
        return false;
    qint64 at = 8;
    while (at + 12 <= size) {
        const QByteArrayView chunk = bytes.from(at, 8);
        if (chunk.size() < 8)
            return false;
        const qint64 length = qFromBigEndian<quint32>(chunk.data());
        if (length > 0x7FFFFFFF)
            return false;
        if (std::memcmp(chunk.data() + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false;
}

} // namespace Platform
