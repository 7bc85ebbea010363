#include "Platform/Image/LanczosResize.h"

#include "Platform/Image/HorizontalReduce.h"

#include <algorithm>

namespace Platform {
namespace {

// libvips's resize shrinks by whole pixels first while at least twice the
// remaining factor is left.
constexpr double kGap = 2.0;

} // namespace

vips::VImage LanczosResize::resize(const vips::VImage& picture, double hscale, double vscale, ReduceKernel::Isa isa)
{
    if (!HorizontalReduce::takes(picture) || hscale > 1.0 || vscale > 1.0 || hscale <= 0.0 || vscale <= 0.0)
        return picture.resize(hscale, vips::VImage::option()->set("vscale", vscale)->set("kernel", VIPS_KERNEL_LANCZOS3));
    // Neither axis below one pixel; then the vertical pass, then the
    // horizontal, as libvips's resize goes.
    hscale = std::max(hscale, 1.0 / picture.width());
    vscale = std::max(vscale, 1.0 / picture.height());
    vips::VImage image = picture;
    if (vscale < 1.0)
        image = image.reducev(1.0 / vscale,
                              vips::VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3)->set("gap", kGap));
    if (hscale < 1.0)
        image = HorizontalReduce::reduce(image, 1.0 / hscale, kGap, isa);
    return image;
}

} // namespace Platform
