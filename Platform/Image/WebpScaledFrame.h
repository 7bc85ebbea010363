#pragma once

#include "Platform/Image/Vips.h"

#include <cstddef>

namespace Platform {

// A WebP's first frame decoded here, by libwebp, at the size libvips's WebP
// loader gives it when asked to scale on load; libvips never decodes it.
// libvips decodes a WebP through a sink inside its loader whose failure it
// can lose (see WebpProbe), so a thumbnail once decoded the whole frame at
// full size first, to know, and libvips then decoded it again, scaled. This
// decodes it once, at the size wanted, and a failure is ours to see.
struct WebpScaledFrame {
    // The pixels `header` describes (libvips's header of a WebP opened with
    // the scale `scale`, not read yet) decoded from the WebP in `bytes`, in
    // memory, with every field of `header`. Throws vips::VError when the
    // frame does not decode.
    static vips::VImage decode(const vips::VImage& header, double scale, const void* bytes, std::size_t length);
};

} // namespace Platform
