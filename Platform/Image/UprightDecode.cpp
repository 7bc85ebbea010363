#include "Platform/Image/Vips.h"

#include "Platform/Image/UprightDecode.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImagePixels.h"

#include <QColorSpace>

namespace Platform {
namespace {

constexpr QImage::Format kFormat = QImage::Format_RGBA8888_Premultiplied;

// Horizontal resolution in dots per inch from the picture's EXIF, for files
// whose loader does not carry it over itself (HEIF); 0 when there is none.
double exifDpi(const vips::VImage& image)
{
    const char* field = "exif-ifd0-XResolution";
    if (vips_image_get_typeof(image.get_image(), field) == 0)
        return 0;
    const char* text = nullptr;
    if (vips_image_get_string(image.get_image(), field, &text) != 0 || !text)
        return 0;
    // "143992/1000 (143.992, Rational, 1 components, 8 bytes)"
    const QString value = QString::fromUtf8(text).section(u' ', 0, 0);
    const double numerator = value.section(u'/', 0, 0).toDouble();
    const double denominator = value.contains(u'/') ? value.section(u'/', 1, 1).toDouble() : 1;
    if (!(numerator > 0) || !(denominator > 0))
        return 0;
    double dpi = numerator / denominator;
    const char* unit = nullptr;
    if (vips_image_get_typeof(image.get_image(), "exif-ifd0-ResolutionUnit") != 0 &&
        vips_image_get_string(image.get_image(), "exif-ifd0-ResolutionUnit", &unit) == 0 && unit &&
        QByteArray(unit).startsWith("3"))
        dpi *= 2.54;
    return dpi;
}

// An opaque picture's bytes are the same premultiplied or not: it is only
// retagged, with no second copy of its pixels. With ImageBridge handing over
// libvips's buffer, a 10,000 x 10,000 BMP opened in the framer or the
// editor peaks at 782 MB instead of 1,182 MB (bench/window_open_bench).
QImage conformed(QImage image, bool opaque)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    if (image.format() != kFormat) {
        if (opaque && image.format() == QImage::Format_RGBA8888)
            image.reinterpretAsFormat(kFormat);
        else
            image = image.convertToFormat(kFormat);
    }
    image.setColorSpace(QColorSpace::SRgb);
    return image;
}

std::optional<UprightPicture> fromVips(const vips::VImage& stored)
{
    try {
        UprightPicture picture;
        picture.hasAlpha = stored.has_alpha();
        // xres is in pixels per millimetre; libvips leaves 1 when the file says nothing.
        const double xres = stored.xres();
        picture.dpi = xres > 0 && xres != 1.0 ? xres * 25.4 : 72;
        if (xres == 1.0)
            if (const double exif = exifDpi(stored); exif > 0)
                picture.dpi = exif;
        const auto srgb = ImagePixels::srgb8(stored.autorot());
        if (!srgb)
            return std::nullopt;
        auto image = ImageBridge::toQImage(*srgb);
        if (!image)
            return std::nullopt;
        picture.image = conformed(std::move(*image), !srgb->has_alpha());
        if (picture.image.isNull())
            return std::nullopt;
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

bool withinLimit(qint64 width, qint64 height, qint64 pixelLimit)
{
    return width > 0 && height > 0 && width * height <= pixelLimit;
}

bool withinLimit(const ImageHeader& header, qint64 pixelLimit) { return withinLimit(header.width, header.height, pixelLimit); }

} // namespace

std::optional<UprightPicture> UprightDecode::file(const QString& path, qint64 pixelLimit)
{
    const auto header = ImageLoad::header(path);
    if (!header || !withinLimit(*header, pixelLimit))
        return std::nullopt;
    const auto stored = ImageLoad::stored(path, *header, ImageLoad::Access::whole);
    return stored ? fromVips(*stored) : std::nullopt;
}

std::optional<UprightPicture> UprightDecode::data(const QByteArray& bytes, qint64 pixelLimit)
{
    const auto header = ImageLoad::header(bytes);
    if (!header || !withinLimit(*header, pixelLimit))
        return std::nullopt;
    const auto stored = ImageLoad::stored(bytes);
    return stored ? fromVips(*stored) : std::nullopt;
}

} // namespace Platform
