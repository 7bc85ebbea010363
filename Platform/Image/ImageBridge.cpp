#include "Platform/Image/ImageBridge.h"

#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/VipsRuntime.h"

#include <cstring>

namespace Platform {
namespace {

using vips::VImage;

VImage asRgba8(const VImage& picture)
{
    VImage image = picture;
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB || image.format() != VIPS_FORMAT_UCHAR)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    if (image.bands() == 3)
        image = image.bandjoin_const({255.0});
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    return image;
}

} // namespace

std::optional<QImage> ImageBridge::toQImage(const vips::VImage& picture)
{
    if (!VipsRuntime::ensureStarted())
        return std::nullopt;
    try {
        const VImage rgba = asRgba8(picture);
        if (rgba.bands() != 4)
            return std::nullopt;
        size_t length = 0;
        const PixelWatch watch(rgba);
        void* memory = watch.picture().write_to_memory(&length);
        const int width = rgba.width();
        const int height = rgba.height();
        if (!watch.intact() || !memory || length != static_cast<size_t>(width) * height * 4) {
            g_free(memory);
            return std::nullopt;
        }
        // The picture keeps libvips's buffer, whose rows are QImage's rows
        // (4 x width bytes, no padding), and frees it when its last copy
        // goes: no second copy of the pixels. With UprightDecode's opaque
        // pictures taken as they are, a 10,000 x 10,000 BMP opened in the
        // framer or the editor peaks at 782 MB instead of 1,182 MB
        // (bench/window_open_bench, 2 runs each, the same in every run).
        QImage image(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(width) * 4,
                     QImage::Format_RGBA8888, [](void* buffer) { g_free(buffer); }, memory);
        if (image.isNull()) {
            g_free(memory);
            return std::nullopt;
        }
        return image;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImageBridge::fromQImage(const QImage& image)
{
    if (image.isNull() || !VipsRuntime::ensureStarted())
        return std::nullopt;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QByteArray packed(static_cast<qsizetype>(rgba.width()) * rgba.height() * 4, Qt::Uninitialized);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(packed.data() + static_cast<qsizetype>(y) * rgba.width() * 4, rgba.constScanLine(y),
                    static_cast<size_t>(rgba.width()) * 4);
    try {
        VImage wrapped = VImage::new_from_memory(packed.data(), static_cast<size_t>(packed.size()), rgba.width(),
                                                 rgba.height(), 4, VIPS_FORMAT_UCHAR);
        // new_from_memory borrows the buffer; copy_memory makes the picture its own.
        VImage owned = wrapped.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)).copy_memory();
        return owned;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Platform
