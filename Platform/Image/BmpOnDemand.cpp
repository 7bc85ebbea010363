#include "Platform/Image/BmpOnDemand.h"

#include "Platform/Image/BmpRows.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageLoad.h"

namespace Platform {
namespace {

constexpr char bmpRowsKey[] = "kesp-bmp-rows";

void* startRows(VipsImage*, void*, void*) { return new BmpRows::Scratch; }

int stopRows(void* scratch, void*, void*)
{
    delete static_cast<BmpRows::Scratch*>(scratch);
    return 0;
}

// libvips's workers ask for pieces of the picture, each on its own thread
// with scratch of its own; the rows are shared and only read.
int makeRows(VipsRegion* out, void* scratch, void* rows, void*, gboolean*)
{
    const VipsRect& wanted = out->valid;
    if (static_cast<const BmpRows*>(rows)->decode(wanted.top, wanted.height, wanted.left, wanted.width,
                                                  VIPS_REGION_ADDR(out, wanted.left, wanted.top),
                                                  VIPS_REGION_LSKIP(out), *static_cast<BmpRows::Scratch*>(scratch)))
        return 0;
    vips_error("BmpOnDemand", "%s", "The BMP's rows could not be read.");
    return -1;
}

} // namespace

std::optional<vips::VImage> BmpOnDemand::picture(const vips::VSource& source, const BmpFile::Header& header)
{
    if (header.pixels() > ImageLoad::pixelLimit)
        return std::nullopt;
    const gint64 length = vips_source_length(source.get_source());
    if (length < 0) {
        vips_error_clear();
        return std::nullopt;
    }
    // The reads hold the source, and so its file, as long as the picture lives.
    std::optional<BmpRows> rows = BmpRows::of(header, length, [source](qint64 offset, char* into, qint64 count) {
        return DescriptorSource::readAt(source, offset, into, count);
    });
    if (!rows)
        return std::nullopt;
    VipsImage* const out = vips_image_new();
    // libvips counts pixels per millimetre, and leaves 1 when the file says nothing.
    const double resolution = header.dotsPerMeter > 0 ? header.dotsPerMeter / 1000.0 : 1.0;
    vips_image_init_fields(out, header.width, header.height, rows->bands(), VIPS_FORMAT_UCHAR, VIPS_CODING_NONE,
                           VIPS_INTERPRETATION_sRGB, resolution, resolution);
    auto* held = new BmpRows(std::move(*rows));
    g_object_set_data_full(G_OBJECT(out), bmpRowsKey, held, [](gpointer rows) { delete static_cast<BmpRows*>(rows); });
    // Rows are made in full-width strips, as a file's rows are read.
    if (vips_image_pipelinev(out, VIPS_DEMAND_STYLE_THINSTRIP, nullptr)
        || vips_image_generate(out, startRows, makeRows, stopRows, held, nullptr)) {
        g_object_unref(out);
        vips_error_clear();
        return std::nullopt;
    }
    // Marked as read top to bottom, as a loader's picture opened for it is:
    // libvips's shrink then keeps the last rows it made for the next step,
    // where otherwise each thin strip of a thumbnail shrinks the rows under
    // the strips beside it again, each on a worker with rows of its own.
    // (Any row can still be asked for.) The shelf's thumbnail of a
    // 14,142 x 14,142 BMP took 5.6 s and 525 MB at the program's peak
    // unmarked, 0.73 s and 123 MB marked (bench/bmp_beside_png_bench, one
    // run each); the same picture as a PNG takes 0.49 s and 122 MB.
    vips::VImage picture(out, vips::STEAL);
    picture.set(VIPS_META_SEQUENTIAL, 1);
    return picture;
}

} // namespace Platform
