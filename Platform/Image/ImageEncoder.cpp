#include "Platform/Image/ImageEncoder.h"

#include "Platform/Image/PhotoPngEncoder.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/VipsRuntime.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

namespace Platform {
namespace {

using vips::VImage;

// libvips's effort runs 0 (fastest) to 9 and reaches the AV1 encoder as its
// speed; the default of 4 makes one AVIF of a photo take seconds. The HEVC
// encoder takes no speed and ignores it.
constexpr int kHeifEffort = 1;

int qualityFactor(double quality)
{
    if (!std::isfinite(quality))
        quality = 1.0;
    const double clamped = std::clamp(quality, 0.01, 1.0);
    return std::clamp(static_cast<int>(std::lround(clamped * 100.0)), 1, 100);
}

gint64 appendTo(VipsTargetCustom*, const void* data, gint64 length, gpointer bytes)
{
    static_cast<QByteArray*>(bytes)->append(static_cast<const char*>(data), static_cast<qsizetype>(length));
    return length;
}

// The encoder writes straight into the answer, not into a buffer of
// libvips's own that would then be copied out whole: for a photo that copy
// of fresh memory cost as much as writing the file. It reads the picture
// through a watch, so pixels that cannot be read fail the save.
template <typename Save>
QByteArray savedBytes(const VImage& picture, Save&& save)
{
    QByteArray bytes;
    PixelWatch::run(picture, [&](const VImage& watched) {
        const vips::VTarget target(VIPS_TARGET(vips_target_custom_new()));
        g_signal_connect(target.get_target(), "write", G_CALLBACK(appendTo), &bytes);
        save(watched, target);
    });
    return bytes;
}

VImage heifReady(const VImage& picture)
{
    // The HEIF writer takes 8-bit pictures only at bitdepth 8.
    if (picture.format() == VIPS_FORMAT_UCHAR)
        return picture;
    return picture.colourspace(picture.bands() <= 2 ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_sRGB)
        .cast(VIPS_FORMAT_UCHAR);
}

// A picture decoded from a lossy format is taken for a photo and written by
// PhotoPngEncoder, which also copes with the odd screenshot saved as JPEG.
// Drawings are written unfiltered at level 6, which suits flat colour.
bool photoLike(const VImage& picture)
{
    const char* loader = nullptr;
    if (vips_image_get_typeof(picture.get_image(), VIPS_META_LOADER) == 0
        || vips_image_get_string(picture.get_image(), VIPS_META_LOADER, &loader) != 0 || !loader)
        return false;
    const std::string_view name(loader);
    return name.starts_with("jpegload") || name.starts_with("heifload");
}

} // namespace

std::optional<QByteArray> ImageEncoder::encode(const vips::VImage& picture, ImageKind kind, double quality)
{
    const bool heif = kind == ImageKind::heic || kind == ImageKind::avif;
    if (!(heif ? VipsRuntime::ensureHeif() : VipsRuntime::ensureStarted()))
        return std::nullopt;
    const int q = qualityFactor(quality);
    try {
        QByteArray bytes;
        switch (kind) {
        case ImageKind::jpeg:
            bytes = savedBytes(picture, [&](const VImage& watched, const vips::VTarget& target) {
                watched.jpegsave_target(target, VImage::option()
                                                    ->set("Q", q)
                                                    ->set("optimize_coding", true)
                                                    ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON));
            });
            break;
        case ImageKind::png:
            if (!photoLike(picture)) {
                bytes = savedBytes(picture, [&](const VImage& watched, const vips::VTarget& target) {
                    watched.pngsave_target(target, VImage::option()->set("compression", 6));
                });
                break;
            }
            if (const auto leading = PhotoPngEncoder::leadingChunks(picture))
                return PhotoPngEncoder::encode(picture, *leading);
            // Deeper or other kinds of photo: the up filter at level 4 is
            // near the best size libvips can give, and quicker.
            bytes = savedBytes(picture, [&](const VImage& watched, const vips::VTarget& target) {
                watched.pngsave_target(
                    target, VImage::option()->set("compression", 4)->set("filter", VIPS_FOREIGN_PNG_FILTER_UP));
            });
            break;
        case ImageKind::webp:
            bytes = savedBytes(picture, [&](const VImage& watched, const vips::VTarget& target) {
                watched.webpsave_target(target, VImage::option()->set("Q", q)->set("effort", 4));
            });
            break;
        case ImageKind::heic:
        case ImageKind::avif: {
            const auto compression =
                kind == ImageKind::heic ? VIPS_FOREIGN_HEIF_COMPRESSION_HEVC : VIPS_FOREIGN_HEIF_COMPRESSION_AV1;
            bytes = savedBytes(picture, [&](const VImage& watched, const vips::VTarget& target) {
                heifReady(watched).heifsave_target(target, VImage::option()
                                                               ->set("Q", q)
                                                               ->set("compression", compression)
                                                               ->set("effort", kHeifEffort)
                                                               ->set("bitdepth", 8)
                                                               ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_ON));
            });
            break;
        }
        }
        if (bytes.isEmpty())
            return std::nullopt;
        return bytes;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

bool ImageEncoder::canWrite(ImageKind kind)
{
    static std::once_flag once;
    static std::array<bool, 5> writable{};
    std::call_once(once, [] {
        if (!VipsRuntime::ensureStarted())
            return;
        try {
            // 16 x 16 of one warm colour (0.9, 0.5, 0.2).
            const VImage sample = VImage::black(16, 16, VImage::option()->set("bands", 3))
                                      .linear({1.0, 1.0, 1.0}, {230.0, 128.0, 51.0})
                                      .cast(VIPS_FORMAT_UCHAR)
                                      .copy_memory();
            for (ImageKind each : {ImageKind::jpeg, ImageKind::png, ImageKind::heic, ImageKind::webp, ImageKind::avif})
                writable[static_cast<size_t>(each)] = encode(sample, each, 0.8).has_value();
        } catch (const vips::VError&) {
            vips_error_clear();
        }
    });
    return writable[static_cast<size_t>(kind)];
}

} // namespace Platform
