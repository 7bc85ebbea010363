#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QtGlobal>
#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// A BMP, read by our own checks and Qt's BMP decoder alone. libvips reads a
// BMP only through ImageMagick, which picks its decoder from the bytes
// (among them its SVG, MVG, MSL and PostScript coders, some of which leave
// files behind), and which libvips gives no way to pin to BMP; so no
// picture is handed to ImageMagick at all (see VipsRuntime), and a BMP is
// read here instead: its header is checked first, and only bytes that pass
// reach Qt's decoder, asked for BMP by name, never by what the bytes say.
//
// The header is everything needed before decoding: a BMP whose header is
// not sane, or whose file is too short for the pixels it declares (a copy
// cut part-way, or run-length data with no end), is no BMP.
struct BmpFile {
    // The file header, the largest info header and its three colour masks:
    // all header() needs of the file's start.
    static constexpr qint64 headerBytes = 14 + 124 + 12;

    struct Header {
        int width = 0;
        int height = 0;           // always positive; topDown says which row comes first
        bool topDown = false;
        int bitsPerPixel = 0;     // 1, 4, 8, 16, 24 or 32
        int compression = 0;      // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
        bool hasAlpha = false;    // as Qt's decoder takes it (see header())
        qint64 pixelsAt = 0;      // where the pixel data starts
        double dotsPerMeter = 0;  // horizontal; 0 when the file says nothing
        // The colour table of a picture of up to 8 bits: where it starts,
        // its entries and the bytes of each (3 after an OS/2 1.x header).
        qint64 coloursAt = 0;
        int colours = 0;
        int colourBytes = 4;
        // The colour masks as the file gives them (after a Windows 3 header
        // for bit fields, inside a Windows 4 or 5 header); 0 where none.
        quint32 redMask = 0;
        quint32 greenMask = 0;
        quint32 blueMask = 0;
        quint32 alphaMask = 0;

        qint64 pixels() const { return qint64(width) * height; }
        bool runLength() const { return compression == 1 || compression == 2; }
        // The format Qt's decoder gives the picture in.
        QImage::Format format() const
        {
            if (bitsPerPixel >= 16)
                return hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
            return bitsPerPixel == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
        }
    };

    // Whether the bytes start as a BMP does ("BM").
    static bool signature(QByteArrayView leading);

    // The header from the file's first bytes (at least headerBytes of them,
    // or the whole file when it is shorter) and the file's whole length;
    // none unless it is a BMP Qt's decoder reads, of a size libvips holds,
    // and its length holds the pixels its header declares. Nothing past the
    // header is looked at.
    static std::optional<Header> header(QByteArrayView leading, qint64 length);

    // The same for a whole file in memory; run-length data must also reach
    // its end marker within the bytes, and be data Qt's decoder reads to a
    // picture (see BmpRunWalk).
    static std::optional<Header> whole(QByteArrayView bytes);

    // The picture in a whole BMP file in memory, as Qt's BMP decoder gives
    // it; none when whole() refuses the bytes, when the picture has more
    // than pixelLimit pixels, or when it does not decode.
    static std::optional<QImage> decode(QByteArrayView bytes, qint64 pixelLimit);

    // The same as an 8-bit sRGB picture of libvips, three bands or four with
    // alpha, with the file's resolution; decoded into memory.
    static std::optional<vips::VImage> picture(QByteArrayView bytes, qint64 pixelLimit);
};

} // namespace Platform
