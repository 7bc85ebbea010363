#include "Platform/Image/ThumbnailRead.h"

#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/WebpProbe.h"

namespace Platform {

vips::VImage ThumbnailRead::of(const vips::VSource& source, int width, vips::VOption* options)
{
    options->set("no_rotate", true);
    // A BMP, which no loader of libvips reads, is decoded whole and scaled.
    const vips::VImage stored = DescriptorSource::bmp(source)
                                    ? DescriptorSource::load(source).thumbnail_image(width, options)
                                    : vips::VImage::thumbnail_source(source, width, options);
    if (!WebpProbe::decodes(stored, source))
        throw vips::VError("The WebP's picture does not decode.");
    const PixelWatch watch(stored);
    const vips::VImage held = watch.picture().copy_memory();
    watch.check();
    return held.autorot();
}

} // namespace Platform
