#pragma once

#include "Platform/Image/BmpFile.h"
#include "Platform/Image/Vips.h"

#include <optional>

namespace Platform {

// A BMP as a libvips picture whose rows are decoded from the file only as
// they are asked for (BmpRows), so that a thumbnail of it is shrunk as the
// rows come and the picture never exists at full size, where decoded whole
// it is held several times over (Qt's picture, then libvips's). Its pixels
// and fields are BmpFile::picture's: 8-bit sRGB, three bands or four with
// alpha, with the file's resolution.
struct BmpOnDemand {
    // The BMP whose header is `header` in a source DescriptorSource::open()
    // gave (or one over bytes in memory), read through
    // DescriptorSource::readAt, so a file cut while it is read fails the
    // pixels read past its end and leaves the source not intact; none when
    // BmpFile::whole would refuse the file, it cannot be read, or it has
    // more than ImageLoad::pixelLimit pixels.
    static std::optional<vips::VImage> picture(const vips::VSource& source, const BmpFile::Header& header);
};

} // namespace Platform
