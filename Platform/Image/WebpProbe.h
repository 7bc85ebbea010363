#pragma once

#include "Platform/Image/Vips.h"

#include <cstddef>

namespace Platform {

// Whether libvips will be able to decode a WebP's pixels. libvips decodes a
// WebP inside its loader, through a sink of its own that no PixelWatch
// sees, and libvips 8.14 can lose a failure there (see PixelWatch): a WebP
// whose frame does not decode then reads as black, or ends the program. So
// the frame libvips takes for the picture is decoded here first, from the
// very bytes libvips holds, as libvips decodes it; libvips then meets no
// failure. It costs a WebP a second decode; a thumbnail, which needs the
// frame smaller, has it decoded once by WebpScaledFrame instead.
struct WebpProbe {
    // Whether the pixels of a picture opened from `source`, and not read
    // yet, will decode; true for anything but a WebP.
    static bool decodes(const vips::VImage& picture, const vips::VSource& source);

    // Whether the first frame of the WebP in these bytes decodes, and the
    // second, when the file says it has one, can be found (libvips steps on
    // to it).
    static bool firstFrameDecodes(const void* bytes, std::size_t length);
};

} // namespace Platform
