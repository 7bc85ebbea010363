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

// Rows of `bits`-bit pixels as a BMP stores them, bottom up (top down with
// topDown), each padded to a whole 32-bit word; pixel(x, y) gives each
// pixel's value, counted from the top.
template <typename Pixel>
inline QByteArray storedRows(int width, int height, int bits, Pixel pixel, bool topDown = false)
{
    const qsizetype rowBytes = (qsizetype(width) * bits + 31) / 32 * 4;
    QByteArray rows(rowBytes * height, '\0');
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        auto* out = reinterpret_cast<uchar*>(rows.data()) + row * rowBytes;
        for (int x = 0; x < width; ++x) {
            const quint32 value = pixel(x, y);
            if (bits < 8)
                out[x * bits / 8] |= uchar(value << (8 - bits - x * bits % 8));
            else
                for (int byte = 0; byte < bits / 8; ++byte)
                    out[qsizetype(x) * bits / 8 + byte] = uchar(value >> (8 * byte));
        }
    }
    return rows;
}

// A table of `count` colours, each as a BMP stores it: blue, green, red and
// a zero (three bytes with `entryBytes` 3).
inline QByteArray colourTable(int count, int entryBytes = 4)
{
    QByteArray table;
    for (int i = 0; i < count; ++i) {
        table += char(40 + i * 37 % 200);
        table += char(250 - i * 11 % 240);
        table += char(i * 83 % 256);
        if (entryBytes == 4)
            table += '\0';
    }
    return table;
}

// A run-length BMP (8 bits, or 4) of 16 colours whose data takes every
// turn a run-length writer takes: literal runs of odd and even lengths at
// each row's start, runs of one index (of two alternating, in 4 bits), a
// jump to the right within a row (every 11th row), a row ended early (every
// 7th), a jump two rows up to the right (every 13th) and the end of the
// picture three rows before its top. At least 40 wide.
inline QByteArray everyTurnBmp(int width, int height, bool fourBit)
{
    const auto index = [](int x, int y) { return (x / 7 + y / 5) % 16; };
    QByteArray data;
    const auto literal = [&](int x, int y, int count) {
        data += '\0';
        data += char(count);
        QByteArray values;
        for (int i = 0; i < count; ++i) {
            if (!fourBit)
                values += char(index(x + i, y));
            else if (i % 2 == 0)
                values += char(index(x + i, y) << 4);
            else
                values[values.size() - 1] = char(values.back() | index(x + i, y));
        }
        if (values.size() % 2)
            values += '\0';
        data += values;
    };
    const auto runs = [&](int& x, int y, int until) {
        while (x < until) {
            const int count = std::min(until - x, 1 + (x * 7 + y * 3) % 200);
            data += char(count);
            data += char(fourBit ? index(x, y) << 4 | index(x + 1, y) : index(x, y));
            x += count;
        }
    };
    const int last = height - 3;
    int x = 0;
    for (int y = 0; y < last;) {
        if (const int count = 3 + y % 6; x + count <= width) {
            literal(x, y, count);
            x += count;
        }
        if (y % 11 == 4 && x < width / 3) {
            runs(x, y, width / 3);
            data += QByteArray("\0\2\5\0", 4);
            x += 5;
        }
        if (y % 13 == 5 && y + 2 < last) {
            runs(x, y, std::max(x, width / 2));
            data += QByteArray("\0\2\3\2", 4);
            x += 3;
            y += 2;
            continue;
        }
        runs(x, y, y % 7 == 3 ? std::max(x, width / 2) : width);
        data += QByteArray("\0\0", 2);
        x = 0;
        ++y;
    }
    data += QByteArray("\0\1", 2);
    return bmp(width, height, fourBit ? 4 : 8, fourBit ? 2 : 1, colourTable(16), data);
}

// Run-length data written a command at a time, of 8 bits or 4: a run of 4
// bits alternates the index given and the next.
struct RunData {
    bool fourBit = false;
    QByteArray bytes;

    void run(int count, int index)
    {
        bytes += char(count);
        bytes += char(fourBit ? (index & 0x0F) << 4 | ((index + 1) & 0x0F) : index);
    }
    // A literal run of `count` indices from `index`, or of the bytes given.
    void literal(int count, int index)
    {
        QByteArray values;
        for (int i = 0; i < (fourBit ? (count + 1) / 2 : count); ++i)
            values += char(fourBit ? ((index + 2 * i) & 0x0F) << 4 | ((index + 2 * i + 1) & 0x0F) : index + i);
        literal(count, values);
    }
    void literal(int count, QByteArray values)
    {
        bytes += '\0';
        bytes += char(count);
        if (values.size() % 2)
            values += '\0';
        bytes += values;
    }
    void endOfLine() { bytes += QByteArray("\0\0", 2); }
    void jump(int right, int up)
    {
        bytes += QByteArray("\0\2", 2);
        bytes += char(right);
        bytes += char(up);
    }
    void end() { bytes += QByteArray("\0\1", 2); }
    // Runs of changing indices from `x` to `until` in row `y`.
    void runs(int& x, int until, int y)
    {
        while (x < until) {
            const int count = std::min({until - x, 1 + (x * 7 + y * 3) % 60, 255});
            run(count, (x / 9 + y) % 16);
            x += count;
        }
    }
    QByteArray bmp(int width, int height) const
    {
        return BmpPictures::bmp(width, height, fourBit ? 4 : 8, fourBit ? 2 : 1, colourTable(16), bytes);
    }
};

// 16 x 70,000, two bytes a row (an end of line), but for a run every 97th.
inline QByteArray narrowBmp()
{
    RunData data;
    for (int y = 0; y < 70'000; ++y) {
        if (y % 97 == 0)
            data.run(5, y % 16);
        data.endOfLine();
    }
    data.end();
    return data.bmp(16, 70'000);
}

// One pixel wide: row r (from the bottom) holds runs of 4r + 1 pixels, then
// an end of line, so each row's runs go on through the padding and every row
// under it to the bottom row's end, and each row writes over all the rows
// written before it.
inline QByteArray runsToTheBottomBmp(int rows)
{
    RunData data;
    for (int r = 0; r < rows; ++r) {
        for (int left = 4 * r + 1, i = 0; left > 0; left -= 255, ++i)
            data.run(std::min(left, 255), (r + i) % 16);
        data.endOfLine();
    }
    data.end();
    return data.bmp(1, rows);
}

// `side` x `side`, swept whole `sweeps` times: jumps up to the top row's
// start, then runs of 255 from there on through every row to the bottom
// row's end, where they stop; after each sweep a jump of (0, 0), which Qt's
// decoder takes back to the top row's last pixel, where the next begins.
inline QByteArray sweptBmp(int side, int sweeps)
{
    RunData data;
    for (int up = side - 1; up > 0; up -= 255)
        data.jump(0, std::min(up, 255));
    const qint64 end = qint64(side - 1) * ((side + 3) / 4 * 4) + side;
    data.bytes.reserve(qsizetype(sweeps) * (end / 255 + 3) * 2 + 1024);
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        int i = 0;
        for (qint64 at = sweep == 0 ? 0 : side - 1; at < end; at += 255, ++i)
            data.run(255, (sweep * 5 + i / 3) % 16);
        data.jump(0, 0);
    }
    data.end();
    return data.bmp(side, side);
}

// `runs` runs of 255 from each row's start, each followed by a jump of
// (0, 0), which takes Qt's decoder back to the row's last pixel: in a
// picture one pixel wide, the row's start again. Each row's runs go on
// through the 63 rows under it, over what the rows before wrote there.
inline QByteArray restartingBmp(int width, int rows, int runs, bool fourBit = false)
{
    RunData data{fourBit, {}};
    data.bytes.reserve(qsizetype(rows) * (6 * runs + 2) + 2);
    for (int r = 0; r < rows; ++r) {
        for (int i = 0; i < runs; ++i) {
            data.run(255, (r + i) % 16);
            data.jump(0, 0);
        }
        data.endOfLine();
    }
    data.end();
    return data.bmp(width, rows);
}

// 4 wide, each row a pixel at its start, then 20 runs of 56 to 255 going
// on through the rows under it, each followed by a jump of (0, 0) back to
// the row's last pixel, where the next starts.
inline QByteArray backAndForthBmp(int rows)
{
    RunData data;
    data.bytes.reserve(qsizetype(rows) * 124 + 2);
    for (int r = 0; r < rows; ++r) {
        data.run(1, r % 16);
        for (int i = 0; i < 20; ++i) {
            data.run(255 - (i * 37 + r * 11) % 200, (r + 3 * i) % 16);
            data.jump(0, 0);
        }
        data.endOfLine();
    }
    data.end();
    return data.bmp(4, rows);
}

// Runs that pass their row's end, which Qt's decoder lets go on through the
// row's padding into the rows under it, decoded before: every third row ends
// in a run of 255 from three pixels before its end, and the middle row goes
// on through several rows in runs of 255 with no end of line. Those of the
// bottom row stop at its end. At least 4 wide.
inline QByteArray spillingBmp(int width, int height, bool fourBit)
{
    RunData data{fourBit, {}};
    for (int y = 0; y < height; ++y) {
        int x = 0;
        data.runs(x, width - 3, y);
        if (y % 3 == 1 || y == 0)
            data.run(255, y * 5 % 16);
        if (y == height / 2)
            for (int i = 0; i < 3 + 4 * width / 255; ++i)
                data.run(255, (i + 7) % 16);
        data.endOfLine();
    }
    data.end();
    return data.bmp(width, height);
}

// A literal run cut at the bottom row's end, two pixels before it: Qt's
// decoder reads the rest of its bytes as commands (an end of line, runs,
// a jump, and runs and ends of line on the rows above), where its writer
// meant them as indices; then on, a row late, through the rows the writer
// wrote. At least 8 wide and 4 tall.
inline QByteArray cutLiteralBmp(int width, int height, bool fourBit)
{
    RunData data{fourBit, {}};
    int x = 0;
    data.runs(x, width - 2, 0);
    const QByteArray commands("\0\0\x05\x03\0\x02\x04\x01\x03\x0A\0\0\x07\x0C\x02\x09\0\0", 18);
    // What Qt reads of it as indices: two pixels, in two bytes (of 4 bits, one
    // byte and another to a whole word).
    const QByteArray indices("\x0B\x0D", 2);
    data.literal(fourBit ? 2 * int(indices.size() + commands.size()) : int(indices.size() + commands.size()),
                 indices + commands);
    data.endOfLine();
    for (int y = 1; y < height; ++y) {
        x = 0;
        data.runs(x, width, y);
        data.endOfLine();
    }
    data.end();
    return data.bmp(width, height);
}

// Jumps far up the picture, 200 rows and then 255, each followed by a run
// that passes its row's end, and a literal run; a few rows of runs below.
// At least 8 wide.
inline QByteArray jumpingBmp(int width, int height, bool fourBit)
{
    RunData data{fourBit, {}};
    for (int y = 0; y < 10; ++y) {
        int x = 0;
        data.runs(x, width, y);
        data.endOfLine();
    }
    data.jump(width / 3, 200);
    data.run(255, 5);
    data.jump(0, 255);
    data.run(255, 9);
    data.literal(5, 2);
    data.endOfLine();
    data.end();
    return data.bmp(width, height);
}

// Data that goes on past the picture's top row: ends of line for every row
// and more, then runs Qt's decoder never reads and the end marker.
inline QByteArray pastTopBmp(int width, int height, bool fourBit)
{
    RunData data{fourBit, {}};
    for (int y = 0; y < height + 3; ++y) {
        int x = 0;
        data.runs(x, std::min(width, 1 + y * 3 % width), y);
        data.endOfLine();
    }
    data.run(40, 3);
    data.literal(7, 1);
    data.end();
    return data.bmp(width, height);
}

// A 16 or 32-bit BMP with a Windows 5 header holding the four colour masks
// given (red, green, blue, alpha), compressed as bit fields (3) or not (0).
inline QByteArray windows5Bmp(int width, int height, int bits, int compression, const quint32 (&masks)[4],
                              const QByteArray& pixels)
{
    QByteArray info = le32(124) + le32(width) + le32(height) + le16(1) + le16(bits) + le32(compression)
                      + le32(pixels.size()) + le32(2835) + le32(2835) + le32(0) + le32(0);
    for (const quint32 mask : masks)
        info += le32(mask);
    info += le32(0x73524742) + QByteArray(36 + 12, '\0') + le32(4) + le32(0) + le32(0) + le32(0);
    const qint64 at = 14 + info.size();
    return "BM" + le32(at + pixels.size()) + le32(0) + le32(at) + info + pixels;
}

inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace BmpPictures
