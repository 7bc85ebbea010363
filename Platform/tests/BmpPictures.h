#pragma once

// BMPs drawn in code for the tests: as Qt writes them, and the kinds Qt's
// writer does not make (run-length, alpha), encoded here.
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace BmpPictures {

inline const QRgb red = qRgb(220, 30, 30);
inline const QRgb blue = qRgb(30, 120, 200);

// Blue, with a red block over its top left quarter.
inline QImage drawn(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(blue);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x)
            picture.setPixel(x, y, red);
    return picture.convertToFormat(format, Qt::ThresholdDither);
}

inline QByteArray qtBmp(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "BMP"));
    return bytes;
}

inline QByteArray le16(int value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(value), bytes.data());
    return bytes;
}

inline QByteArray le32(qint64 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(value), bytes.data());
    return bytes;
}

// A BMP file: its file header, a Windows 3 info header, what follows it
// (colour table or masks) and the pixel data.
inline QByteArray bmp(int width, int height, int bits, int compression, const QByteArray& table, const QByteArray& pixels)
{
    const int colours = bits <= 8 ? int(table.size() / 4) : 0;
    QByteArray info = le32(40) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression)
                      + le32(pixels.size()) + le32(2835) + le32(2835) + le32(colours) + le32(0);
    const qint64 at = 14 + info.size() + table.size();
    return "BM" + le32(at + pixels.size()) + le32(0) + le32(at) + info + table + pixels;
}

// drawn() as an 8-bit run-length BMP: red is 1, blue 0.
inline QByteArray runLengthBmp(int width, int height)
{
    const QByteArray table = le32(blue & 0xFFFFFF) + le32(red & 0xFFFFFF);
    QByteArray data;
    for (int y = height - 1; y >= 0; --y) { // bottom up
        const int redRun = y < height / 2 ? width / 2 : 0;
        for (const auto& [count, index] : {std::pair{redRun, 1}, std::pair{width - redRun, 0}})
            for (int left = count; left > 0; left -= 255)
                data += char(std::min(left, 255)) + QByteArray(1, char(index));
        data += QByteArray("\0\0", 2);
    }
    data += QByteArray("\0\1", 2);
    return bmp(width, height, 8, 1, table, data);
}

// An 8-bit run-length BMP whose data skips pixels, over a grey table (index
// i is grey i): each row holds a pixel of index 5, a jump of 16 to the
// right, a pixel of index 9 and the row's end, so pixels 1 to 16 and 18 on
// are skipped. At least 19 wide.
inline QByteArray skippingBmp(int width, int height)
{
    QByteArray table;
    for (int i = 0; i < 256; ++i)
        table += le32(i * 0x010101);
    QByteArray data;
    for (int y = 0; y < height; ++y)
        data += QByteArray("\x01\x05\0\x02\x10\0\x01\x09\0\0", 10);
    data += QByteArray("\0\x01", 2);
    return bmp(width, height, 8, 1, table, data);
}

// drawn() as a 32-bit BMP with a Windows 5 header and an alpha mask; the
// red block is half transparent. Its compression says bit fields, or none,
// which with this header's masks Qt's decoder reads as the same picture.
inline QByteArray alphaBmp(int width, int height, bool bitFields = true)
{
    QByteArray info = le32(124) + le32(width) + le32(height) + le16(1) + le16(32) + le32(bitFields ? 3 : 0)
                      + le32(width * height * 4) + le32(2835) + le32(2835) + le32(0) + le32(0)
                      + le32(0x00FF0000) + le32(0x0000FF00) + le32(0x000000FF) + le32(0xFF000000)
                      + le32(0x73524742) + QByteArray(36 + 12, '\0') + le32(4) + le32(0) + le32(0) + le32(0);
    QByteArray pixels;
    const QImage picture = drawn(width, height);
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) {
            const QRgb colour = picture.pixel(x, y);
            pixels += le32((colour & 0xFFFFFF) | (colour == red ? 0x80000000u : 0xFF000000u));
        }
    const qint64 at = 14 + info.size();
    return "BM" + le32(at + pixels.size()) + le32(0) + le32(at) + info + pixels;
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace BmpPictures
