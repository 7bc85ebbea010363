#pragma once

#include "Platform/Image/Vips.h"

namespace Platform {

// Chooses which of a picture's metadata fields go into a written file.
// libvips rebuilds EXIF on save from the "exif-data" blob and from every
// "exif-ifd…" text field, so a detail is gone only when both are gone.
struct ImageMetadata {
    // Keeps only the colour profile: no location, date, camera or other
    // details. The written file still carries the resolution and an
    // orientation of 1, which libvips always writes.
    static vips::VImage withoutDetails(const vips::VImage& picture);

    // Keeps EXIF (camera, date, location), IPTC, the resolution and the
    // colour profile; drops XMP, comments and everything else. The
    // orientation becomes 1 (the pixels are upright) and the stored pixel
    // dimensions are rewritten from the picture on save.
    static vips::VImage withDetails(const vips::VImage& picture);

    // Whether a field of that name is set.
    static bool has(const vips::VImage& picture, const char* field);
};

} // namespace Platform
