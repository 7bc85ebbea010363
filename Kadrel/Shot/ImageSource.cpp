#include "Platform/Image/Vips.h"

#include "Kadrel/Shot/ImageSource.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImagePixels.h"

namespace Kadrel {
namespace {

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

} // namespace

ImageSource ImageSource::file(const QString& path)
{
    ImageSource source;
    source.m_path = path;
    source.m_isFile = true;
    return source;
}

ImageSource ImageSource::data(const QByteArray& bytes)
{
    ImageSource source;
    source.m_bytes = bytes;
    return source;
}

std::optional<ImageSource::Picture> ImageSource::decode() const { return decode(Platform::ImageLoad::pixelLimit); }

std::optional<ImageSource::Picture> ImageSource::decode(qint64 pixelLimit) const
{
    const auto header = m_isFile ? Platform::ImageLoad::header(m_path) : Platform::ImageLoad::header(m_bytes);
    if (!header || qint64(header->width) * header->height > pixelLimit)
        return std::nullopt;
    const auto stored = m_isFile ? Platform::ImageLoad::stored(m_path) : Platform::ImageLoad::stored(m_bytes);
    if (!stored)
        return std::nullopt;
    try {
        Picture picture;
        // xres is in pixels per millimetre; libvips gives 1 when the file says nothing.
        const double xres = stored->xres();
        picture.dpi = xres > 0 ? xres * 25.4 : 72;
        // libvips leaves 1 pixel a millimetre when the loader found nothing.
        if (xres == 1.0)
            if (const double exif = exifDpi(*stored); exif > 0)
                picture.dpi = exif;
        const vips::VImage upright = stored->autorot();
        const auto srgb = Platform::ImagePixels::srgb8(upright);
        if (!srgb)
            return std::nullopt;
        const auto image = Platform::ImageBridge::toQImage(*srgb);
        if (!image || image->width() == 0 || image->height() == 0)
            return std::nullopt;
        picture.image = Bitmap::conformed(*image);
        if (picture.image.isNull())
            return std::nullopt;
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Kadrel
