#include "Platform/Image/Vips.h"

#include "Platform/Thumbnails/ThumbnailService.h"

#include "Platform/Files/FileTypes.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ThumbnailRead.h"
#include "Platform/Media/VideoFrameReader.h"
#include "Platform/Pdf/PdfEngine.h"
#include "Platform/Pdf/PdfModule.h"
#include "Platform/Pdf/PdfPages.h"

#include <QFileInfo>
#include <QScopeGuard>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <cmath>

namespace Platform {
namespace {

// Owns one libvips object reference.
template <typename T>
struct Owned {
    T* object = nullptr;
    Owned() = default;
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (object)
            g_object_unref(object);
    }
};

QString typeOf(const QString& path) { return FileTypes::forExtension(QFileInfo(path).suffix()); }

QImage toQImage(VipsImage* image)
{
    Owned<VipsImage> srgb;
    if (vips_colourspace(image, &srgb.object, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
        return {};
    Owned<VipsImage> withAlpha;
    VipsImage* current = srgb.object;
    if (vips_image_get_bands(current) == 3) {
        if (vips_bandjoin_const1(current, &withAlpha.object, 255.0, nullptr) != 0)
            return {};
        current = withAlpha.object;
    }
    Owned<VipsImage> four;
    if (vips_image_get_bands(current) > 4) {
        if (vips_extract_band(current, &four.object, 0, "n", 4, nullptr) != 0)
            return {};
        current = four.object;
    }
    Owned<VipsImage> bytes;
    if (vips_cast_uchar(current, &bytes.object, nullptr) != 0)
        return {};
    const int width = vips_image_get_width(bytes.object);
    const int height = vips_image_get_height(bytes.object);
    if (vips_image_get_bands(bytes.object) != 4 || width <= 0 || height <= 0)
        return {};
    size_t size = 0;
    void* memory = vips_image_write_to_memory(bytes.object, &size);
    if (!memory)
        return {};
    QImage result;
    if (size == static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        result = QImage(static_cast<const uchar*>(memory), width, height, width * 4, QImage::Format_RGBA8888).copy();
    g_free(memory);
    return result;
}

QImage pictureThumbnail(int descriptor, int longSide)
{
    const std::optional<vips::VSource> source = DescriptorSource::open(descriptor, DescriptorSource::Use::preview);
    if (!source)
        return {};
    QImage result;
    try {
        const vips::VImage thumbnail = ThumbnailRead::of(*source, longSide);
        result = toQImage(thumbnail.get_image());
    } catch (const vips::VError&) {
    }
    vips_error_clear();
    // A picture cut or saved over while it was read is no picture.
    if (!DescriptorSource::intact(*source))
        return {};
    return result;
}

QImage pdfThumbnail(const QString& path, int longSide)
{
    // A file named ".pdf" that is none falls back to its icon, as does every
    // PDF when the PDF module is missing.
    PdfEngine* const engine = PdfModule::engine();
    if (!engine)
        return {};
    PdfOpenState state = PdfOpenState::unreadable;
    const std::unique_ptr<PdfPages> document = engine->openFile(path, &state);
    if (!document || document->pageCount() < 1)
        return {};
    const QSizeF points = document->pageSize(0);
    const double longer = std::max(points.width(), points.height());
    if (longer <= 0)
        return {};
    const double dpi = 72.0 * longSide / longer;
    QImage image = document->render(0, dpi, dpi, QRect());
    if (image.isNull())
        return {};
    // Rounding in the renderer can overshoot by a pixel.
    if (std::max(image.width(), image.height()) > longSide)
        image = image.scaled(longSide, longSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGBA8888);
}

// A picture from a little way in, where a movie that fades in from black
// already shows something.
QImage movieThumbnail(const QString& path, int longSide)
{
    const std::unique_ptr<VideoFrameReader> reader = VideoFrameReader::open(path);
    if (!reader)
        return {};
    const double duration = reader->duration();
    const double at = duration > 0 ? std::min(duration * 0.1, 1.0) : 0.0;
    const std::optional<QImage> frame = reader->frame(at);
    if (!frame || frame->isNull())
        return {};
    QImage picture = *frame;
    if (std::max(picture.width(), picture.height()) > longSide)
        picture = picture.scaled(longSide, longSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture.convertToFormat(QImage::Format_RGBA8888);
}

} // namespace

bool ThumbnailService::knows(const QString& path)
{
    const QString type = typeOf(path);
    return FileTypes::conforms(type, QStringLiteral("public.image")) || type == QStringLiteral("com.adobe.pdf")
           || FileTypes::conforms(type, QStringLiteral("public.movie"));
}

QImage ThumbnailService::picture(const QString& path, int longSide)
{
    if (longSide <= 0)
        return {};
    // Opened once and checked: a pipe or a device would hold the reader for
    // ever. Each reader reads this very file, whatever comes under its name.
    const RegularFile::Opened file = RegularFile::open(path);
    if (file.descriptor < 0)
        return {};
    const auto close = qScopeGuard([fd = file.descriptor] { ::close(fd); });
    const QString type = typeOf(path);
    if (FileTypes::conforms(type, QStringLiteral("public.image")))
        return pictureThumbnail(file.descriptor, longSide);
    if (type == QStringLiteral("com.adobe.pdf"))
        return pdfThumbnail(RegularFile::nameOf(file.descriptor), longSide);
    if (FileTypes::conforms(type, QStringLiteral("public.movie")))
        return movieThumbnail(RegularFile::nameOf(file.descriptor), longSide);
    return {};
}

} // namespace Platform
