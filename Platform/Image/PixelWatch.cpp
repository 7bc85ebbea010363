#include "Platform/Image/PixelWatch.h"

#include <atomic>

namespace Platform {

// Written by libvips's workers, read once they have finished.
struct PixelWatch::Record {
    std::atomic<bool> failed{false};
};

namespace {

constexpr char recordKey[] = "kesp-pixel-watch";

// The watched picture's pixels, pointed at where the picture made them; a
// failure is noted, painted black and answered as success (see the header).
int watchedPixels(VipsRegion* out, void* sequence, void*, void* record, gboolean*)
{
    auto* watch = static_cast<PixelWatch::Record*>(record);
    auto* in = static_cast<VipsRegion*>(sequence);
    const VipsRect wanted = out->valid;
    if (!watch->failed.load(std::memory_order_acquire)) {
        if (vips_region_prepare(in, &wanted) == 0 && vips_region_region(out, in, &wanted, wanted.left, wanted.top) == 0)
            return 0;
        watch->failed.store(true, std::memory_order_release);
    }
    vips_region_black(out);
    return 0;
}

} // namespace

PixelWatch::PixelWatch(const vips::VImage& picture)
    : m_record(std::make_shared<Record>())
{
    VipsImage* const in = picture.get_image();
    VipsImage* const out = vips_image_new();
    // The picture's own fields and metadata, and its demand hint.
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_ANY, in, nullptr)) {
        g_object_unref(out);
        throw vips::VError();
    }
    // The record lives as long as the watched picture, which may outlive
    // this object inside whatever was built on it.
    g_object_set_data_full(G_OBJECT(out), recordKey, new std::shared_ptr<Record>(m_record),
                           [](gpointer held) { delete static_cast<std::shared_ptr<Record>*>(held); });
    if (vips_image_generate(out, vips_start_one, watchedPixels, vips_stop_one, in, m_record.get())) {
        g_object_unref(out);
        throw vips::VError();
    }
    // The picture stays alive as long as the watched one reads it.
    g_object_ref(in);
    vips_object_local(out, in);
    m_watched = vips::VImage(out, vips::STEAL);
}

bool PixelWatch::intact() const { return !m_record->failed.load(std::memory_order_acquire); }

void PixelWatch::check() const
{
    if (!intact())
        throw vips::VError("Some of the picture's pixels could not be read.");
}

} // namespace Platform
