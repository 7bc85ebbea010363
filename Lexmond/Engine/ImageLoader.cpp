#include "Platform/Image/Vips.h"

#include "Lexmond/Engine/ImageLoader.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ThumbnailRead.h"

#include "Lexmond/Engine/PlainPng.h"

#include "Platform/Image/VipsRuntime.h"

#include <QFile>
#include <QScopeGuard>
#include <QSize>

#include <cstring>
#include <unistd.h>

namespace Lexmond {
namespace {

using vips::VImage;

// 8-bit sRGB with or without alpha, as a QImage of its own.
std::optional<QImage> toQImage(VImage image)
{
    if (image.interpretation() != VIPS_INTERPRETATION_sRGB)
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    if (image.bands() > 4)
        image = image.extract_band(0, VImage::option()->set("n", 4));
    if (image.format() != VIPS_FORMAT_UCHAR)
        image = image.cast(VIPS_FORMAT_UCHAR);
    const int bands = image.bands();
    if (bands != 3 && bands != 4)
        return std::nullopt;

    size_t size = 0;
    void* memory = image.write_to_memory(&size);
    if (!memory)
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    QImage picture(width, height, bands == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (picture.isNull() || size < size_t(width) * size_t(height) * size_t(bands)) {
        g_free(memory);
        return std::nullopt;
    }
    const auto* source = static_cast<const uchar*>(memory);
    const size_t row = size_t(width) * size_t(bands);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), source + size_t(y) * row, row);
    g_free(memory);
    return picture;
}

// The size comes from the header alone, so an oversized picture is refused before
// any of its pixels are decoded.
template <typename Open, typename Thumbnail, typename Intact>
std::optional<QImage> loadWith(bool started, Open open, Thumbnail thumbnail, Intact intact,
                               ImageLoader::Failure* failure)
{
    auto fail = [&](ImageLoader::Failure why) -> std::optional<QImage> {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    if (!started)
        return fail(ImageLoader::Failure::unreadable);
    try {
        const QSize size = open();
        if (qint64(size.width()) * qint64(size.height()) > ImageLoader::pixelLimit)
            return fail(ImageLoader::Failure::tooLarge);
        // The thumbnail is turned by the orientation tag and never enlarged.
        std::optional<QImage> picture = toQImage(thumbnail());
        if (picture && intact())
            return picture;
    } catch (const vips::VError&) {
    }
    return fail(ImageLoader::Failure::unreadable);
}

// The picture's size from its header; a BMP's from our own reading of it,
// which decodes nothing.
QSize sizeOf(const vips::VSource& source)
{
    if (const auto bmp = Platform::DescriptorSource::bmp(source))
        return {bmp->width, bmp->height};
    const VImage header = VImage::new_from_source(source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
    return {header.width(), header.height()};
}

} // namespace

std::optional<QImage> ImageLoader::load(const QString& path, Failure* failure)
{
    // Opened once and read only through that descriptor: a pipe or a device
    // under a picture's name would be read for ever, and one swapped in
    // after the check must not be read either.
    const Platform::RegularFile::Opened file = Platform::RegularFile::open(path);
    if (file.descriptor < 0) {
        if (failure)
            *failure = Failure::unreadable;
        return std::nullopt;
    }
    const auto close = qScopeGuard([fd = file.descriptor] { ::close(fd); });
    if (std::optional<QImage> picture = PlainPng::read(file.descriptor))
        return picture;
    // One source for the header and the picture, both read from the open
    // file; a picture cut or saved over while it is read is unreadable.
    const std::optional<vips::VSource> opened =
        Platform::DescriptorSource::open(file.descriptor, Platform::DescriptorSource::Use::pixels);
    if (!opened) {
        if (failure)
            *failure = Platform::DescriptorSource::tooLargeToCopy(file.descriptor) ? Failure::tooLarge
                                                                                   : Failure::unreadable;
        return std::nullopt;
    }
    const vips::VSource& source = *opened;
    return loadWith(true,
                    [&] { return sizeOf(source); },
                    [&] { return Platform::ThumbnailRead::of(source, longestSide); },
                    [&] { return Platform::DescriptorSource::intact(source); }, failure);
}

std::optional<QImage> ImageLoader::load(const QByteArray& data, Failure* failure)
{
    if (data.isEmpty()) {
        if (failure)
            *failure = Failure::unreadable;
        return std::nullopt;
    }
    const bool started = Platform::VipsRuntime::ensureStartedFor(data);
    // One source for the header and the picture, which borrows the bytes;
    // they outlive the call. A BMP is read as from a file.
    const auto source = [&] { return vips::VSource::new_from_memory(data.constData(), size_t(data.size())); };
    return loadWith(
        started,
        [&] { return sizeOf(source()); },
        [&] { return Platform::ThumbnailRead::of(source(), longestSide); },
        [] { return true; }, failure);
}

} // namespace Lexmond
