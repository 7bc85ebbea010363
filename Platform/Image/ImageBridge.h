#pragma once

#include <QImage>
#include <optional>

#include "Platform/Image/Vips.h"

namespace Platform {

// Moves pixels between libvips and QImage, for code that draws or hands
// pixels to another library.
struct ImageBridge {
    // An 8-bit RGBA copy in sRGB (grey becomes RGB, no alpha becomes opaque).
    static std::optional<QImage> toQImage(const vips::VImage& picture);
    // A 4-band 8-bit sRGB picture holding a copy of the pixels.
    static std::optional<vips::VImage> fromQImage(const QImage& image);
};

} // namespace Platform
