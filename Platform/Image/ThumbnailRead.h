#pragma once

#include "Platform/Image/Vips.h"

namespace Platform {

// libvips's thumbnail of the picture in a source, decoded into memory and
// turned upright, read through a PixelWatch so that pixels which cannot be
// read fail it. libvips is not asked to turn the picture: it would turn it
// through a copy of its own, whose failed reads no watch sees (see
// PixelWatch), so the thumbnail is turned once it is in memory. A WebP is
// decoded here, once, at the size the thumbnail needs (see WebpScaledFrame);
// a BMP is scaled as its rows are decoded (BmpOnDemand), never decoded
// whole.
struct ThumbnailRead {
    // What VImage::thumbnail_source(source, side) gives within `side` x
    // `side` pixels, never enlarged, upright, in memory. Throws vips::VError
    // when the picture cannot be read, some of its pixels included.
    static vips::VImage of(const vips::VSource& source, int side);
};

} // namespace Platform
