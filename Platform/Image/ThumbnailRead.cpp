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
// used to be decoded whole at full size first, to see that it decodes, and
// then again by libvips. A 256 px thumbnail of a 4000 x 3000 WebP as a whole
// process (bench/thumbnail_once, runs alternated 9 + 9, two cores, the
// machine loaded 48-56), medians: 1.47 s and 89 MiB at its peak -> 0.69 s
// and 45 MiB (0.49 x, pairs 0.36-0.74); 1.11 x the build before the decode
// first (wall, pairs 0.85-1.36; processor 1.03 x), which held 43 MiB;
// against `vipsthumbnail -s 256`, 2.10 x (1.46-3.09) -> 0.94-1.29 x in two
// calls (processor 1.02-1.03 x). In the program (catch_preview_bench,
// webpBesideVipsthumbnail): 214 ms, 0.29 x vipsthumbnail's whole process.
std::optional<VImage> webpThumbnail(const vips::VSource& source, int side)
{
    if (!isWebp(source))
        return std::nullopt;
    const VImage stored = DescriptorSource::load(source, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    const int longer = std::max(stored.width(), stored.height());
    const double scale = longer > side ? double(side) / longer : 1.0;
    // The bytes libvips took in whole to read the header.
    size_t length = 0;
    const void* bytes = vips_source_map(source.get_source(), &length);
    return WebpScaledFrame::decode(stored, scale, bytes, length).thumbnail_image(side, thumbnailOptions(side));
}

} // namespace

VImage ThumbnailRead::of(const vips::VSource& source, int side)
{
    std::optional<VImage> webp = webpThumbnail(source, side);
    // A BMP, which no loader of libvips reads, is decoded whole and scaled.
    const VImage stored = webp                            ? *webp
                          : DescriptorSource::bmp(source) ? DescriptorSource::load(source).thumbnail_image(side, thumbnailOptions(side))
                                                          : VImage::thumbnail_source(source, side, thumbnailOptions(side));
    const PixelWatch watch(stored);
    const VImage held = watch.picture().copy_memory();
    watch.check();
    return held.autorot();
}

} // namespace Platform
