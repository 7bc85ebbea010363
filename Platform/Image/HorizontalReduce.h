#pragma once

#include "Platform/Image/ReduceKernel.h"
#include "Platform/Image/Vips.h"

namespace Platform {

// libvips's reduceh with the Lanczos3 kernel for 8-bit pictures, as a step
// of a libvips pipeline of our own that makes the same bytes (libvips's own
// does each sample alone; ReduceKernel does them on vectors). Like
// libvips's, it first shrinks by whole pixels as far as the gap allows, pads
// the edges by copying them, and makes its pixels on demand in thin strips,
// so a picture still streams through it.
struct HorizontalReduce {
    // Whether reduce() takes the picture: 8-bit samples, uncoded, 1 to 4 bands.
    static bool takes(const vips::VImage& picture);

    // What picture.reduceh(shrink, kernel Lanczos3, gap) makes; shrink is at
    // least 1. Throws vips::VError as libvips's C++ calls do, also for a
    // picture it does not take.
    static vips::VImage reduce(const vips::VImage& picture, double shrink, double gap,
                               ReduceKernel::Isa isa = ReduceKernel::best());
};

} // namespace Platform
