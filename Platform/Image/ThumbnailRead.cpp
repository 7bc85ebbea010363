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
// An animation's first frame is composed at the scale too, where libvips
// decodes it at full size: libvips does not scale an animation on load when
// a frame leaves part of the canvas out, as img2webp writes every frame after
// the first. 256 px in the program (bench/webp_thumbnail_bench, 3 runs of 9
// alternated with the build that scaled into a canvas of full size, eight
// cores loaded 4-6), and its ratio to libvips's own thumbnail in the same
// process, then to vipsthumbnail's whole process: a 4000 x 3000 still
// 131-149 ms, 0.96-1.10 x, 0.59-0.73 x (before 136-158 ms); img2webp's
// animations at 1600 x 1200 26-27 ms, 0.27-0.30 x, 0.15-0.17 x (before 66-74
// ms, and wrong), at 4000 x 3000 131-139 ms, 0.32-0.37 x, 0.24-0.32 x
// (296-305 ms); a first frame inside a clear border 10-11 ms, 0.14 x,
// 0.06-0.08 x (48-54 ms); a 6 x 6 one on 4000 x 3000 2.6 ms (none before).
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
