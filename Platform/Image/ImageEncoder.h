#pragma once

#include "Platform/Image/ImageKind.h"

#include <QByteArray>
#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// Encodes pictures in memory. The picture's metadata fields travel into the
// file as they are (see ImageMetadata to choose them first).
struct ImageEncoder {
    // quality 0 to 1 (clamped to 0.01..1) for the lossy kinds; PNG is
    // lossless and ignores it. JPEG always uses 4:2:0 chroma so that size
    // grows steadily with quality. AVIF encodes at low effort so a size
    // search of many encodes stays quick; libvips 8.14 has no way to lower
    // the HEVC encoder's effort, so HEIC stays slow (about a second per
    // megapixel). None when the encoder refuses.
    static std::optional<QByteArray> encode(const vips::VImage& picture, ImageKind kind, double quality);

    // Whether this machine can write the kind, tried once per run on a
    // 16 x 16 picture.
    static bool canWrite(ImageKind kind);
};

} // namespace Platform
