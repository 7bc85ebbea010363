#include "Platform/Image/ThumbnailRead.h"

#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/WebpProbe.h"

namespace Platform {

vips::VImage ThumbnailRead::of(const vips::VSource& source, int width, vips::VOption* options)
{
    const vips::VImage stored = vips::VImage::thumbnail_source(source, width, options->set("no_rotate", true));
    if (!WebpProbe::decodes(stored, source))
        throw vips::VError("The WebP's picture does not decode.");
    const PixelWatch watch(stored);
    const vips::VImage held = watch.picture().copy_memory();
    watch.check();
    return held.autorot();
}

} // namespace Platform
