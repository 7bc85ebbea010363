#include "Platform/Image/ThumbnailRead.h"

#include "Platform/Image/BmpOnDemand.h"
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

// The scale libvips's thumbnail loads a WebP at, for a thumbnail within
// `side` x `side` (vips_thumbnail_open, 8.14): the shrink of the longer
// side, never up, and no more than shrinks the shorter side to a pixel, so
// that a picture of 2049 x 1 is loaded whole and then scaled to 256 x 1.
double webpLoadScale(int width, int height, int side)
{
    const double shrink = std::max(1.0, double(std::max(width, height)) / side);
    return 1.0 / std::max(1.0, std::min({shrink, double(width), double(height)}));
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
    const double scale = webpLoadScale(stored.width(), stored.height(), side);
    // The bytes libvips took in whole to read the header.
    size_t length = 0;
    const void* bytes = vips_source_map(source.get_source(), &length);
    return WebpScaledFrame::decode(stored, scale, bytes, length).thumbnail_image(side, thumbnailOptions(side));
}

// A BMP, which no loader of libvips reads, scaled as its rows are decoded
// (BmpOnDemand) into the very thumbnail of the picture decoded whole, with
// no picture of its full size ever made, whatever its run-length data.
//
// Each in a process of its own (bench/bmp_beside_png_bench, bmpBesidePng,
// means of 3, eight cores loaded 3-11), decoded whole -> row by row, time
// and the program's peak, beside the same picture as a PNG: 14,142 x
// 14,142 in a 64-byte 8-bit run-length BMP, the island's preview 9.1 s,
// 868 MB -> 2.0 s, 220 MB (PNG 1.9 s, 224 MB), the shelf's thumbnail 5.1 s,
// 1,125 MB -> 0.49 s, 120 MB (0.44 s, 122 MB), the text grabber's read 1.0 s,
// 862 MB -> 1.1 s, 500 MB (1.1 s, 524 MB); 14,000 x 14,000 in 1.6 MB of
// 4-bit runs, 10.4 s, 854 MB -> 4.3 s, 222 MB (4.5 s, 227 MB), 5.6 s,
// 1,106 MB -> 0.51 s, 121 MB (0.45 s, 122 MB), 1.1 s, 864 MB -> 1.1 s,
// 523 MB (1.1 s, 539 MB); the same picture as a 588 MB uncompressed 24-bit
// BMP (its PNG as for the runs), 13.5 s, 2,028 MB -> 4.2 s, 236 MB, 8.5 s,
// 2,007 MB -> 0.62 s, 125 MB, 4.1 s, 2,007 MB -> 1.6 s, 518 MB.
// Run-length data that Qt's decoder reads otherwise than its writer meant
// was still decoded whole, and is now read a row at a time too (see
// BmpRunWalk): the same bench, 3 runs, eight cores loaded 8-40, whole
// (one run) -> row by row, beside the PNG: 16 x 100,000 with an end of line
// a row (200 KB), the island's preview 19.6 s, 78 MB -> 0.59 s, 73 MB (PNG
// 0.64 s, 73 MB), the shelf's 46 s, 63 MB -> 0.62 s, 49 MB (0.78 s, 49 MB),
// the grabber's 6.2 s, 55 MB -> 0.83 s, 49 MB (0.97 s, 50 MB); 14,142 x
// 14,142 whose run passes its row's end (290 bytes), 20.8 s, 868 MB -> 5.3
// s, 226 MB (5.9 s, 247 MB), 13.9 s, 1,125 MB -> 1.5 s, 121 MB (1.6 s, 122
// MB), 5.7 s, 934 MB -> 3.5 s, 535 MB (4.4 s, 557 MB); 63 x 3,174,603 (70
// bytes), the shelf's over 900 s -> 19 s, 49 MB (27 s, 50 MB), libvips's
// shrink taking a few microseconds a row, as for the PNG; 4,194,305 x 47 in
// 4 bits (64 bytes), 6.7 s, 1,725 MB -> 4.4 s, 1,208 MB (4.9 s, 1,272 MB),
// held by libvips's shrink of rows that wide.
// Small pictures gain too, so none is decoded whole for its thumbnail: a
// 520 px thumbnail of a 24-bit BMP (best of 5, in one process) took 2.0 ms
// for 500 x 375 (whole: 2.9), 9.0 for 1000 x 750 (12.8), 19.9 for 2000 x
// 1500 (31.0) and 105 for 4000 x 3000 (774), the peak growing by 0.3, 1.8,
// 1.1 and 14.9 MB (whole: 7.7, 8.1, 14.1 and 83.5); of an 8-bit run-length
// one 1.3, 8.4, 18.8 and 117 ms (whole: 2.7, 9.9, 20.7 and 764).
std::optional<VImage> bmpThumbnail(const vips::VSource& source, int side)
{
    const std::optional<BmpFile::Header> header = DescriptorSource::bmp(source);
    if (!header)
        return std::nullopt;
    const std::optional<VImage> picture = BmpOnDemand::picture(source, *header);
    if (!picture)
        throw vips::VError("The BMP's picture does not decode.");
    return picture->thumbnail_image(side, thumbnailOptions(side));
}

} // namespace

VImage ThumbnailRead::of(const vips::VSource& source, int side)
{
    // A BMP is told first, from its header: libvips's loaders, asked
    // whether a file is a WebP, read through a BMP in search of their own
    // kinds; a 588 MB one's shelf thumbnail took 2.3 s asked so, 0.66 s not.
    std::optional<VImage> thumbnail = bmpThumbnail(source, side);
    if (!thumbnail)
        thumbnail = webpThumbnail(source, side);
    const VImage stored = thumbnail ? *thumbnail : VImage::thumbnail_source(source, side, thumbnailOptions(side));
    const PixelWatch watch(stored);
    const VImage held = watch.picture().copy_memory();
    watch.check();
    return held.autorot();
}

} // namespace Platform
