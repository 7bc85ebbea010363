#pragma once

#include "Platform/Image/Vips.h"

#include "Platform/Image/VipsRuntime.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTransform>

#include <array>
#include <cstring>

// Picture files written by the tests: JPEGs with an orientation tag, and PNG
// headers that claim any size.
namespace PictureFiles {

// The upright picture stored the way a camera with that orientation tag
// stores it, saved as a JPEG carrying the tag.
inline bool saveOriented(const QImage& upright, int orientation, const QString& path)
{
    if (!Platform::VipsRuntime::ensureStarted())
        return false;
    QTransform stored;
    switch (orientation) {
    case 3: stored.rotate(180); break;
    case 6: stored.rotate(-90); break; // shown turned a quarter clockwise
    case 8: stored.rotate(90); break;
    default: break;
    }
    const QImage pixels = upright.transformed(stored).convertToFormat(QImage::Format_RGB888);
    QByteArray packed;
    for (int y = 0; y < pixels.height(); ++y)
        packed.append(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 3);
    try {
        vips::VImage image = vips::VImage::new_from_memory(packed.data(), size_t(packed.size()), pixels.width(),
                                                                 pixels.height(), 3, VIPS_FORMAT_UCHAR);
        image.set("orientation", orientation);
        image.jpegsave(QFile::encodeName(path).constData(), vips::VImage::option()->set("Q", 92));
        return true;
    } catch (const vips::VError&) {
        return false;
    }
}

inline quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type, 4) + data;
    QByteArray out;
    const auto put32 = [&out](quint32 v) {
        out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    put32(quint32(data.size()));
    out.append(body);
    put32(crc32(body));
    return out;
}

// A PNG whose header claims width x height pixels of 8-bit grey, with one
// row's worth of data behind it: enough for anything that reads only the
// header, and broken for anything that decodes it.
inline QByteArray claimedPng(quint32 width, quint32 height)
{
    QByteArray header;
    for (quint32 v : {width, height})
        header.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    header.append(char(8)).append(char(0)).append(char(0)).append(char(0)).append(char(0));
    // qCompress puts the length in front of a zlib stream.
    const QByteArray row = qCompress(QByteArray(int(qMin<quint32>(width, 4096)) + 1, '\0')).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", row) + chunk("IEND", {});
}

} // namespace PictureFiles
