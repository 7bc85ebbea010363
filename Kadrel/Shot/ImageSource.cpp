/*
 * Holds either a path or a block of bytes, depending on which factory function made it, and turns
 * it into a picture only when decode is called, so each call decodes anew.
 */
#include "Kadrel/Shot/ImageSource.h"

#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/UprightDecode.h"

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
    // The flag decides, so an empty path still counts as a file.
    const auto upright = m_isFile ? Platform::UprightDecode::file(m_path, pixelLimit)
                                  : Platform::UprightDecode::data(m_bytes, pixelLimit);
    if (!upright)
        return std::nullopt;
    return Picture{upright->image, upright->dpi};
}

} // namespace Kadrel
