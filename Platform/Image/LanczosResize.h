#pragma once

#include "Platform/Image/ReduceKernel.h"
#include "Platform/Image/Vips.h"

namespace Platform {

// libvips's resize with the Lanczos3 kernel, step for step, with the
// horizontal reduce of 8-bit pictures done by HorizontalReduce: the same
// bytes at a fraction of the processor time (that reduce is most of the
// time a picture takes to scale down). Pictures it does not take (other
// formats, enlarging along either axis) go to libvips's resize itself.
//
// Measured with bench/peers_bench --rows pdf-scan-shrink,pdf-scan-fit
// --modes two-busy --pair 6,7 (a page of text and 19 photos of 2400 × 1800,
// two cores, the others busy; medians of 3, the job run warm): "Shrink it"
// 1.96 s of processor time and 1.02 s of wall time with libvips's resize,
// 1.01 s and 0.55 s with this one; "Under 2 MB" 2.37 s and 1.28 s against
// 1.44 s and 0.81 s. The documents written are the same bytes.
struct LanczosResize {
    // What picture.resize(hscale, vscale, kernel Lanczos3) makes. Throws
    // vips::VError as libvips's C++ calls do.
    static vips::VImage resize(const vips::VImage& picture, double hscale, double vscale,
                               ReduceKernel::Isa isa = ReduceKernel::best());
};

} // namespace Platform
