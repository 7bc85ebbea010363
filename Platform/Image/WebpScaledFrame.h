#pragma once

#include "Platform/Image/Vips.h"

#include <cstddef>

namespace Platform {

// A WebP's first frame, as it is shown on its canvas, decoded here by
// libwebp at a scale, as libvips's WebP loader scales on load; libvips never
// decodes it.
// libvips decodes a WebP through a sink inside its loader whose failure it
// can lose (see WebpProbe), so a thumbnail once decoded the whole frame at
// full size first, to know, and libvips then decoded it again, scaled. This
// decodes it once, at the size wanted, and a failure is ours to see.
struct WebpScaledFrame {
    // The first frame of the WebP in `bytes` as it is shown, on its canvas,
    // decoded at the scale `scale` as libvips's loader scales a WebP, in
    // memory, with every field of `header` (libvips's header of the WebP,
    // not read yet) but its size. Throws vips::VError when the frame does
    // not decode.
    static vips::VImage decode(const vips::VImage& header, double scale, const void* bytes, std::size_t length);
};

} // namespace Platform
