#include "Platform/Image/ImageLoad.h"

#include "Platform/Image/VipsRuntime.h"

#include <QFile>
#include <QFileInfo>

namespace Platform {
namespace {

using vips::VImage;
using vips::VSource;

// Files are opened as sources, not by name: libvips reads "[...]" at the end
// of a file name as load options, so "photo[1].jpg" would not open by name.
std::optional<VSource> openSource(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return std::nullopt;
    try {
        return VSource::new_from_file(QFile::encodeName(path).constData());
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

int orientationOf(const VImage& image)
{
    if (vips_image_get_typeof(image.get_image(), VIPS_META_ORIENTATION) == 0)
        return 1;
    int value = 1;
    if (vips_image_get_int(image.get_image(), VIPS_META_ORIENTATION, &value) != 0)
        return 1;
    return value >= 1 && value <= 8 ? value : 1;
}

// The largest JPEG load-time shrink (1, 2, 4 or 8) that still leaves the
// longer side at least `side` pixels.
int jpegShrink(int longer, int side)
{
    int shrink = 1;
    while (shrink < 8 && (longer + shrink * 2 - 1) / (shrink * 2) >= side)
        shrink *= 2;
    return shrink;
}

bool withinLimit(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width * height <= ImageLoad::pixelLimit;
}

} // namespace

std::optional<ImageHeader> ImageLoad::header(const QString& path)
{
    if (!VipsRuntime::ensureStarted())
        return std::nullopt;
    auto source = openSource(path);
    if (!source)
        return std::nullopt;
    try {
        const VImage image = VImage::new_from_source(*source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        ImageHeader header;
        header.width = image.width();
        header.height = image.height();
        header.bands = image.bands();
        header.hasAlpha = image.has_alpha();
        header.orientation = orientationOf(image);
        const char* loader = nullptr;
        if (vips_image_get_string(image.get_image(), VIPS_META_LOADER, &loader) == 0 && loader)
            header.loader = QString::fromLatin1(loader);
        if (!withinLimit(header.width, header.height))
            return std::nullopt;
        return header;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImageLoad::stored(const QString& path)
{
    if (!header(path))
        return std::nullopt;
    auto source = openSource(path);
    if (!source)
        return std::nullopt;
    try {
        VImage image = VImage::new_from_source(*source, "", VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        return image.copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImageLoad::upright(const QString& path, int maxSide)
{
    const auto head = header(path);
    if (!head)
        return std::nullopt;
    const int side = std::max(maxSide, 1);
    auto source = openSource(path);
    if (!source)
        return std::nullopt;
    try {
        // Loaded with random access and decoded at once: libvips's streaming
        // thumbnail can let a truncated JPEG through, half grey.
        auto options = VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        if (head->loader.startsWith(QStringLiteral("jpegload")))
            options->set("shrink", jpegShrink(std::max(head->width, head->height), side));
        // The HEIF loader is never asked for a thumbnail, so the file's
        // embedded preview is never taken for the picture.
        VImage image = VImage::new_from_source(*source, "", options)
                           .thumbnail_image(side, VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        return image.copy_memory();
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Platform
