/*
 * Turns a drawn picture into the bytes of an image file in memory. The picture is bridged to a
 * libvips image, given its resolution and then handed to the encoder its type calls for, with JPEG
 * first painted onto white. The libvips runtime is started before the picture is bridged. A
 * libvips error caught here is cleared from the error buffer and becomes an empty result, so
 * callers see no exception from those steps.
 */
#include "Platform/Image/Vips.h"

#include "Platform/Image/TaggedEncode.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/VipsRuntime.h"

#include <QColorSpace>
#include <QPainter>

namespace Platform {
namespace {

using vips::VImage;

constexpr double kJpegQuality = 0.92;

QByteArray take(VipsBlob* blob)
{
    // The bytes are copied out before the blob's reference is dropped, since that may free the
    // memory they lie in.
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

std::optional<VImage> tagged(const QImage& picture, double dpi)
{
    const auto image = ImageBridge::fromQImage(picture);
    if (!image)
        return std::nullopt;
    // libvips keeps resolution in pixels per millimetre.
    const double perMillimetre = dpi / 25.4;
    try {
        // A libvips copy shares the pixels and changes only header fields, so tagging is cheap:
        // 254 dpi becomes 10 pixels per millimetre on both axes.
        return image->copy(VImage::option()->set("xres", perMillimetre)->set("yres", perMillimetre));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> TaggedEncode::encode(const QImage& picture, const QString& type, double dpi)
{
    if (picture.isNull() || !VipsRuntime::ensureStarted())
        return std::nullopt;
    if (type == u"public.jpeg") {
        QImage flat = flattenedOnWhite(picture);
        if (flat.isNull())
            flat = picture;
        const auto image = tagged(flat, dpi);
        if (!image)
            return std::nullopt;
        try {
            // JPEG has no alpha, so only the first three bands go to the encoder.
            return ImageEncoder::encode(image->extract_band(0, VImage::option()->set("n", 3)), ImageKind::jpeg,
                                        kJpegQuality);
        } catch (const vips::VError&) {
            vips_error_clear();
            return std::nullopt;
        }
    }
    const auto image = tagged(picture, dpi);
    if (!image)
        return std::nullopt;
    if (type == u"public.png")
        return ImageEncoder::encode(*image, ImageKind::png, 1);
    if (type == u"public.heic") {
        if (!ImageEncoder::canWrite(ImageKind::heic))
            return std::nullopt;
        return ImageEncoder::encode(*image, ImageKind::heic, kJpegQuality);
    }
    if (type == u"public.tiff") {
        try {
            // Inches as the unit make libvips write the resolution back as dots per inch, so 10
            // per millimetre is stored as 254.
            return take(image->tiffsave_buffer(VImage::option()
                                                   ->set("compression", VIPS_FOREIGN_TIFF_COMPRESSION_LZW)
                                                   ->set("resunit", VIPS_FOREIGN_TIFF_RESUNIT_INCH)));
        } catch (const vips::VError&) {
            vips_error_clear();
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<QMap<QString, QByteArray>> TaggedEncode::clipboardItem(const QImage& picture, double dpi)
{
    const auto png = encode(picture, QStringLiteral("public.png"), dpi);
    if (!png)
        return std::nullopt;
    QMap<QString, QByteArray> item;
    item.insert(QStringLiteral("image/png"), *png);
    if (const auto tiff = encode(picture, QStringLiteral("public.tiff"), dpi))
        item.insert(QStringLiteral("image/tiff"), *tiff);
    return item;
}

QImage TaggedEncode::flattenedOnWhite(const QImage& picture)
{
    if (picture.isNull())
        return {};
    QImage flat(picture.size(), QImage::Format_RGBX8888);
    if (flat.isNull())
        return {};
    flat.setColorSpace(QColorSpace::SRgb);
    // A new QImage's pixels are uninitialised, and drawing blends over what is there:
    // half-transparent black comes out mid-grey on this white.
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

} // namespace Platform
