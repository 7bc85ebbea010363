#include "Platform/Image/Vips.h"

#include "Holdra/Shelf/PictureData.h"

#include "Platform/Image/BmpFile.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Image/WebpProbe.h"

namespace Holdra {
namespace {

struct OwnedImage {
    VipsImage* image = nullptr;
    ~OwnedImage()
    {
        if (image)
            g_object_unref(image);
    }
};

// The extension to keep the bytes under, by the loader that reads them.
QString keptExtension(const QString& loader, VipsImage* image)
{
    if (loader.contains(QStringLiteral("Png")))
        return QStringLiteral("png");
    if (loader.contains(QStringLiteral("Jpeg")))
        return QStringLiteral("jpeg");
    if (loader.contains(QStringLiteral("Gif")))
        return QStringLiteral("gif");
    if (loader.contains(QStringLiteral("Heif"))) {
        // The HEIF loader also reads AVIF; only HEVC-coded pictures are HEIC.
        const char* compression = nullptr;
        if (vips_image_get_typeof(image, "heif-compression")
            && vips_image_get_string(image, "heif-compression", &compression) == 0 && compression
            && QByteArray(compression) == "hevc")
            return QStringLiteral("heic");
    }
    return {};
}

} // namespace

std::optional<PictureData> PictureData::from(const QByteArray& dropped)
{
    if (dropped.isEmpty() || !Platform::VipsRuntime::ensureStartedFor(dropped))
        return std::nullopt;
    // A BMP, which no loader of libvips reads, is decoded whole by BmpFile
    // (in memory already) and written as PNG.
    if (Platform::BmpFile::signature(dropped)) {
        const auto picture = Platform::BmpFile::picture(dropped, maxPixels);
        void* png = nullptr;
        size_t length = 0;
        if (!picture || vips_pngsave_buffer(picture->get_image(), &png, &length, nullptr) != 0 || !png) {
            g_free(png);
            vips_error_clear();
            return std::nullopt;
        }
        PictureData data;
        data.width = picture->width();
        data.height = picture->height();
        data.bytes = QByteArray(static_cast<const char*>(png), static_cast<qsizetype>(length));
        data.extension = QStringLiteral("png");
        g_free(png);
        return data;
    }
    const char* loaderName = vips_foreign_find_load_buffer(dropped.constData(), static_cast<size_t>(dropped.size()));
    if (!loaderName) {
        vips_error_clear();
        return std::nullopt;
    }
    const QString loader = QString::fromLatin1(loaderName);
    OwnedImage source;
    source.image = vips_image_new_from_buffer(dropped.constData(), static_cast<size_t>(dropped.size()), "", "access",
                                              VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!source.image) {
        vips_error_clear();
        return std::nullopt;
    }
    PictureData data;
    data.width = vips_image_get_width(source.image);
    data.height = vips_image_get_height(source.image);
    if (data.width <= 0 || data.height <= 0
        || static_cast<qint64>(data.width) * static_cast<qint64>(data.height) > maxPixels)
        return std::nullopt;

    data.extension = keptExtension(loader, source.image);
    if (!data.extension.isEmpty()) {
        data.bytes = dropped;
        return data;
    }
    // A WebP's frame is decoded once first: libvips decodes it through a
    // sink of its own, where a failure can be lost (see WebpProbe).
    if (loader.contains(QStringLiteral("Webp"))
        && !Platform::WebpProbe::firstFrameDecodes(dropped.constData(), static_cast<size_t>(dropped.size())))
        return std::nullopt;
    void* png = nullptr;
    size_t length = 0;
    try {
        // Read through a watch: libvips's own answer can miss pixels that
        // could not be read.
        const Platform::PixelWatch watch(vips::VImage(source.image, vips::NOSTEAL));
        if (vips_pngsave_buffer(watch.picture().get_image(), &png, &length, nullptr) != 0 || !png
            || !watch.intact()) {
            g_free(png);
            png = nullptr;
        }
    } catch (const vips::VError&) {
    }
    if (!png) {
        vips_error_clear();
        return std::nullopt;
    }
    data.bytes = QByteArray(static_cast<const char*>(png), static_cast<qsizetype>(length));
    g_free(png);
    data.extension = QStringLiteral("png");
    return data;
}

} // namespace Holdra
