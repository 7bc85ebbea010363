#pragma once

#include "Platform/Image/ImageHeader.h"

namespace Platform {

class ByteWindow;

// Whether a picture's bytes run all the way to the end its format marks.
// libvips's own checks for cut-off files race with its worker threads and
// let some through half grey, so JPEGs and PNGs are walked before they are
// decoded; other formats are left to their loaders.
struct ImageEnd {
    // Whether the header's format is one walked here.
    static bool walked(const ImageHeader& header);
    // For a walked format, whether its bytes run to their end; true otherwise.
    static bool reached(const ImageHeader& header, ByteWindow& bytes);

    // Segment by segment (an embedded preview inside APP1 is skipped as a
    // whole), then through the entropy-coded data of each scan, to the
    // end-of-image marker. Data after it (a motion photo's movie) does not
    // matter.
    static bool jpeg(ByteWindow& bytes);
    // Chunk by chunk on their lengths alone, to the IEND chunk. The chunks'
    // CRCs are left to libpng, which checks them as it reads.
    static bool png(ByteWindow& bytes);
};

} // namespace Platform
