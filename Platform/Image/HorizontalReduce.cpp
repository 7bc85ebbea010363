#include "Platform/Image/HorizontalReduce.h"

#include <cmath>
#include <new>
#include <vector>

// Compiled with floating-point contraction off, as ReduceKernel.cpp is: the
// sizes and offsets below are libvips's separate multiplies and adds.

namespace Platform {
namespace {

using vips::VImage;

// libvips's longest mask.
constexpr int kMostTaps = 2000;

// What the reduced image's pixels are made from; it lives as long as that
// image and keeps the padded input alive.
struct Reduction {
    Reduction(VipsImage* padded, const ReduceKernel& kernel) : input(padded), kernel(kernel) { g_object_ref(input); }
    ~Reduction() { g_object_unref(input); }
    Reduction(const Reduction&) = delete;
    Reduction& operator=(const Reduction&) = delete;

    VipsImage* input;
    ReduceKernel kernel;
};

// One worker's view of the input, and where its pixels read.
struct Strip {
    VipsRegion* input = nullptr;
    std::vector<int> first;
    std::vector<int> mask;
};

void* startStrip(VipsImage*, void* padded, void*)
{
    auto* strip = new (std::nothrow) Strip;
    if (!strip)
        return nullptr;
    strip->input = vips_region_new(static_cast<VipsImage*>(padded));
    if (!strip->input) {
        delete strip;
        return nullptr;
    }
    return strip;
}

int stopStrip(void* sequence, void*, void*)
{
    auto* strip = static_cast<Strip*>(sequence);
    g_object_unref(strip->input);
    delete strip;
    return 0;
}

int makeStrip(VipsRegion* out, void* sequence, void*, void* made, gboolean*)
{
    auto* strip = static_cast<Strip*>(sequence);
    const ReduceKernel& kernel = static_cast<const Reduction*>(made)->kernel;
    const VipsRect target = out->valid;
    VipsRect source;
    kernel.span(target.left, target.width, &source.left, &source.width);
    source.top = target.top;
    source.height = target.height;
    if (vips_region_prepare(strip->input, &source))
        return -1;
    try {
        strip->first.resize(static_cast<std::size_t>(target.width));
        strip->mask.resize(static_cast<std::size_t>(target.width));
    } catch (const std::bad_alloc&) {
        vips_error("reduce", "out of memory");
        return -1;
    }
    // Every row of the strip reads at the same places.
    kernel.place(target.left, target.width, strip->first.data(), strip->mask.data());
    const VipsRect valid = strip->input->valid;
    const std::size_t rowBytes = static_cast<std::size_t>(valid.width) * static_cast<std::size_t>(kernel.bands());
    for (int y = target.top; y < target.top + target.height; ++y)
        kernel.reduceRow(VIPS_REGION_ADDR(strip->input, valid.left, y), valid.left, rowBytes, strip->first.data(),
                         strip->mask.data(), target.width, VIPS_REGION_ADDR(out, target.left, y));
    return 0;
}

} // namespace

bool HorizontalReduce::takes(const vips::VImage& picture)
{
    return picture.format() == VIPS_FORMAT_UCHAR && picture.coding() == VIPS_CODING_NONE && picture.bands() >= 1
           && picture.bands() <= 4;
}

vips::VImage HorizontalReduce::reduce(const vips::VImage& picture, double shrink, double gap, ReduceKernel::Isa isa)
{
    if (!takes(picture))
        throw vips::VError("reduce: only 8-bit pictures of 1 to 4 bands");
    if (shrink < 1.0)
        throw vips::VError("reduce: the factor must be 1 or more");
    if (gap > 0.0 && gap < 1.0)
        throw vips::VError("reduce: the gap must be 1 or more");
    VImage in = picture;
    // The same size and centring as libvips's: the width rounded to the
    // nearest, and the pixels gained or lost shared by both edges.
    const int width = static_cast<int>(static_cast<double>(in.width()) / shrink + 0.5);
    if (width <= 0)
        throw vips::VError("reduce: the picture shrinks to nothing");
    double extra = width * shrink - in.width();
    if (gap > 0.0) {
        const int whole = static_cast<int>(std::max(1.0, std::floor(static_cast<double>(in.width()) / width / gap)));
        if (whole > 1) {
            in = in.shrinkh(whole, VImage::option()->set("ceil", true));
            shrink /= whole;
            extra /= whole;
        }
    }
    if (shrink == 1.0)
        return in;
    const ReduceKernel kernel(shrink, (1 + extra) / 2.0 - 1, in.bands(), isa);
    if (kernel.taps() > kMostTaps)
        throw vips::VError("reduce: the factor is too large");
    // Copies of the edge pixels to read past both ends.
    const VImage padded = in.embed(static_cast<int>(std::ceil(kernel.taps() / 2.0)) - 1, 0,
                                   in.width() + kernel.taps(), in.height(),
                                   VImage::option()->set("extend", VIPS_EXTEND_COPY));
    VipsImage* out = vips_image_new();
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, padded.get_image(), nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    out->Xsize = width;
    auto* made = new Reduction(padded.get_image(), kernel);
    g_object_set_data_full(G_OBJECT(out), "kesp-reduction", made,
                           [](gpointer data) { delete static_cast<Reduction*>(data); });
    if (vips_image_generate(out, startStrip, makeStrip, stopStrip, padded.get_image(), made)) {
        g_object_unref(out);
        throw vips::VError();
    }
    vips_reorder_margin_hint(out, kernel.taps());
    return VImage(out, vips::STEAL);
}

} // namespace Platform
