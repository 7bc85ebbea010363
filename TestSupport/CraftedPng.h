#pragma once

// A PNG whose header claims another size than its pixels, with a sound
// checksum, so a reader believes it until it decodes: what a decompression
// bomb looks like to a loader that trusts the header.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

namespace TestSupport {

inline QByteArray pngClaimingSize(const QByteArray& png, quint32 width, quint32 height)
{
    QByteArray bytes = png;
    if (bytes.size() < 33)
        return bytes;
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, width);
    put(20, height);
    // The checksum over "IHDR" and its 13 bytes.
    quint32 crc = 0xFFFFFFFF;
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, crc ^ 0xFFFFFFFF);
    return bytes;
}

// A 2 x 2 PNG whose header claims width x height: enough for any header read.
inline QByteArray pngClaimingSize(quint32 width, quint32 height)
{
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "PNG");
    return pngClaimingSize(png, width, height);
}

} // namespace TestSupport
