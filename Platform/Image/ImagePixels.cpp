#include "Platform/Image/ImagePixels.h"

#include "Platform/Image/ImageMetadata.h"
#include "Platform/Image/PixelWatch.h"

namespace Platform {
namespace {

using vips::VImage;

// libvips rounds its own way; the caller asked for an exact size.
VImage exactly(const VImage& picture, int width, int height)
{
    VImage image = picture;
    if (image.width() > width || image.height() > height)
        image = image.extract_area(0, 0, std::min(image.width(), width), std::min(image.height(), height));
    if (image.width() < width || image.height() < height)
        image = image.embed(0, 0, width, height, VImage::option()->set("extend", VIPS_EXTEND_COPY));
    return image;
}

} // namespace

vips::VImage ImagePixels::scaledTo(const vips::VImage& picture, double xScale, double yScale)
{
    // libvips's resize straight, not its thumbnail operation: the same
    // pixels for an 8-bit picture, at a fraction of the time and memory
    // (the thumbnail operation passes a whole large picture through
    // another buffer first). It never looks at the orientation field.
    if (!picture.has_alpha())
        return picture.resize(xScale, VImage::option()->set("vscale", yScale));
    return picture.premultiply()
        .resize(xScale, VImage::option()->set("vscale", yScale))
        .unpremultiply()
        .cast(picture.format());
}

std::optional<vips::VImage> ImagePixels::resized(const vips::VImage& picture, int width, int height)
{
    if (width < 1 || height < 1)
        return std::nullopt;
    try {
        return PixelWatch::run(picture, [&](const VImage& watched) -> std::optional<VImage> {
            VImage image = watched;
            if (image.format() != VIPS_FORMAT_UCHAR || image.interpretation() == VIPS_INTERPRETATION_CMYK) {
                auto eight = srgb8(image);
                if (!eight)
                    return std::nullopt;
                image = *eight;
            }
            if (image.width() != width || image.height() != height)
                image = scaledTo(image, double(width) / image.width(), double(height) / image.height());
            return exactly(image, width, height).copy_memory();
        });
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImagePixels::srgb8(const vips::VImage& picture)
{
    try {
        VImage image = picture;
        if (ImageMetadata::has(image, VIPS_META_ICC_NAME)) {
            try {
                image = image.icc_transform("srgb", VImage::option()->set("embedded", true));
            } catch (const vips::VError&) {
                // A broken profile: fall back to the plain conversion below.
                vips_error_clear();
                image = picture;
            }
        }
        if (image.interpretation() != VIPS_INTERPRETATION_sRGB && image.interpretation() != VIPS_INTERPRETATION_B_W)
            image = image.colourspace(image.bands() <= 2 && image.interpretation() == VIPS_INTERPRETATION_GREY16
                                          ? VIPS_INTERPRETATION_B_W
                                          : VIPS_INTERPRETATION_sRGB);
        if (image.format() != VIPS_FORMAT_UCHAR)
            image = image.cast(VIPS_FORMAT_UCHAR);
        return image;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImagePixels::ontoWhite(const vips::VImage& picture)
{
    try {
        if (!picture.has_alpha())
            return picture;
        VImage image = picture;
        if (image.format() != VIPS_FORMAT_UCHAR) {
            auto eight = srgb8(image);
            if (!eight)
                return std::nullopt;
            image = *eight;
        }
        return image.flatten(VImage::option()->set("background", std::vector<double>{255.0}));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Platform
