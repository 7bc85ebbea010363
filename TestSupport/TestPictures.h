#pragma once

#include "Platform/Image/Vips.h"
#include "TestSupport/FileBytes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <vector>

namespace TestSupport {

// Picture files for tests, made by the tests themselves.

// Encodes a drawn picture with libvips, tagged with a resolution (none when
// dpi is 0) and, for JPEG, an orientation; "png", "jpg", "tif", "gif", "webp",
// "heic"; "bmp" with Qt's writer, opaque and untagged.
QByteArray encoded(const QImage& picture, const char* suffix, double dpi = 0, int orientation = 1);
// An animated WebP of RGBA frames (8 bits a band, one canvas size), each
// shown for 100 ms, written as img2webp and other animation tools write them:
// through libwebp's animation encoder, which keeps of each frame only the
// rectangle that changed (of the first, the part that is not clear). Empty
// when the encoder fails.
QByteArray animatedWebp(const std::vector<vips::VImage>& frames, bool lossless);
// What libvips reads back from encoded bytes.
struct ReadBack {
    int width = 0;
    int height = 0;
    int bands = 0;
    double dpiX = 0;
    double dpiY = 0;
    QString loader;
    QString compression;  // TIFF only
    vips::VImage image;
};
std::optional<ReadBack> readBack(const QByteArray& bytes);

// A PNG whose header (with a sound checksum) claims another size than the
// pixels behind it: what a decompression bomb looks like before decoding.
QByteArray claimingSize(const QByteArray& png, quint32 width, quint32 height);

// The Compression tag of a TIFF's first directory (5 is LZW); -1 without one.
int tiffCompression(const QByteArray& bytes);

// A 4-bit run-length BMP (BI_RLE4) of width x height, bands of sixteen
// colours that change every 250 pixels across and every 500 down: a few
// bytes a row however wide, so a small file holds a very large picture.
QByteArray runLengthBmp(int width, int height);
// The colour runLengthBmp gives the pixel at (x, y), counted from the top.
QRgb runLengthBmpColour(int x, int y);

} // namespace TestSupport
