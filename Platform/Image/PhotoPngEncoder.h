#pragma once

#include <QByteArray>
#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// Writes a photo as PNG quickly. Grain defeats deflate's string matching, so
// zlib's usual search costs most of the time and wins nothing; grainy rows
// are written with the average filter and run-length deflate (about four
// times quicker, a few per cent smaller). Smoother rows (a sky, a
// screenshot saved as JPEG) are tried on a sample: the up filter with
// run-length deflate, or unfiltered rows at level 6 where string matching
// clearly pays, as for drawings. The choice is made per strip of rows as
// they stream in from the decoder.
//
// libvips writes the chunks ahead of the pixels (header, colour profile,
// EXIF rebuilt for the new picture, resolution, comments), so they are the
// ones its own PNG writer gives.
struct PhotoPngEncoder {
    // The chunks ahead of the pixels, with the PNG signature, for an 8-bit
    // grey or sRGB picture (with or without alpha); none for any other
    // picture, which this encoder does not write. Reads no pixels.
    static std::optional<QByteArray> leadingChunks(const vips::VImage& picture);

    // The whole file: the leading chunks, the pixels, the end. None when
    // the picture's pixels cannot be read.
    static std::optional<QByteArray> encode(const vips::VImage& picture, const QByteArray& leading);
};

} // namespace Platform
