#include "Platform/Image/ThumbnailRead.h"

#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/WebpScaledFrame.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace Platform {
namespace {

using vips::VImage;

vips::VOption* thumbnailOptions(int side)
{
    return VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN)->set("no_rotate", true);
}

// As libvips's thumbnail finds the loader: from the first bytes.
bool isWebp(const vips::VSource& source)
{
    const char* loader = vips_foreign_find_load_source(source.get_source());
    return loader && std::string_view(loader).starts_with("VipsForeignLoadWebp");
}

// A WebP's thumbnail from its frame decoded once, scaled on load as libvips
// scales it, so that libvips's thumbnail has only the rest to do. The frame
// used to be decoded whole at full size first, to see that it decodes,
// and then again by libvips: a 256 px thumbnail of a 4000 x 3000 WebP took
// 1,129-1,286 ms (1.25-1.64 x vipsthumbnail's whole process on two cores)
// and held the full frame; decoded once here: FIGURES.
std::optional<VImage> webpThumbnail(const vips::VSource& source, int side)
{
    if (!isWebp(source))
        return std::nullopt;
    const VImage stored = DescriptorSource::load(source, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    const int longer = std::max(stored.width(), stored.height());
    const double scale = longer > side ? double(side) / longer : 1.0;
    const VImage header = DescriptorSource::load(
        source, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("scale", scale));
    // The bytes libvips took in whole to read the header.
    size_t length = 0;
    const void* bytes = vips_source_map(source.get_source(), &length);
    return WebpScaledFrame::decode(header, scale, bytes, length).thumbnail_image(side, thumbnailOptions(side));
}

} // namespace

VImage ThumbnailRead::of(const vips::VSource& source, int side)
{
    std::optional<VImage> webp = webpThumbnail(source, side);
    const VImage stored = webp ? *webp : VImage::thumbnail_source(source, side, thumbnailOptions(side));
    const PixelWatch watch(stored);
    const VImage held = watch.picture().copy_memory();
    watch.check();
    return held.autorot();
}

} // namespace Platform
