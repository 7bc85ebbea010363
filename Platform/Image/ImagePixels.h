#pragma once

#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// The few pixel steps that conversions share.
struct ImagePixels {
    // Scaled to exactly width x height (proportions may change), with alpha
    // premultiplied around the resampling so edges do not darken. 8-bit in
    // the picture's own RGB space (its profile stays attached) or in sRGB
    // for anything else. Metadata fields travel along. None on failure.
    static std::optional<vips::VImage> resized(const vips::VImage& picture, int width, int height);

    // Resampled by the two factors (below 1 shrinks), with alpha
    // premultiplied around it; the size is libvips's rounding of the
    // factors. Throws vips::VError like the libvips calls it makes.
    static vips::VImage scaledTo(const vips::VImage& picture, double xScale, double yScale);

    // 8-bit sRGB: through the attached colour profile when there is one.
    static std::optional<vips::VImage> srgb8(const vips::VImage& picture);

    // Alpha flattened onto opaque white; a picture without alpha comes back as it is.
    static std::optional<vips::VImage> ontoWhite(const vips::VImage& picture);
};

} // namespace Platform
