#include "Platform/Image/Vips.h"

#include "Kadrel/Shot/ImageSource.h"

#include "Kadrel/Engine/Bitmap.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImagePixels.h"

namespace Kadrel {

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
