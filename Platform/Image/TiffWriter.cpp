/*
 * Saves a picture as a TIFF file through libvips, starting the runtime before the picture is
 * bridged, and gives false when any of these steps fails.
 */
#include "Platform/Image/TiffWriter.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/VipsRuntime.h"

namespace Platform {

bool TiffWriter::write(const QImage& picture, const QString& path)
{
    if (!VipsRuntime::ensureStarted())
        return false;
    const auto image = ImageBridge::fromQImage(picture);
    if (!image)
        return false;
    try {
        image->tiffsave(path.toLocal8Bit().constData());
        return true;
    } catch (const vips::VError&) {
        return false;
    }
}

} // namespace Platform
