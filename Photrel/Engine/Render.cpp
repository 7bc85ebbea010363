#include "Photrel/Engine/Render.h"

#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImageMetadata.h"
#include "Platform/Image/ImagePixels.h"
#include "Platform/Image/PixelWatch.h"

#include <algorithm>
#include <cmath>

namespace Photrel {
namespace {

using Platform::ImageLoad;
using Platform::ImagePixels;
using vips::VImage;

int roundedHalfAway(double value) { return static_cast<int>(std::lround(value)); }

// The crop rectangle, given in upright pixels, in the decoded picture's pixels.
QRect cropInDecoded(const QRect& crop, int decodedWidth, int decodedHeight, int width, int height)
{
    const double sx = double(decodedWidth) / width;
    const double sy = double(decodedHeight) / height;
    const int x = roundedHalfAway(sx * crop.x());
    const int y = roundedHalfAway(sy * crop.y());
    const int left = std::min(x, decodedWidth - 1);
    const int top = std::min(y, decodedHeight - 1);
    const int w = std::max(1, std::min(decodedWidth - x, roundedHalfAway(sx * crop.width())));
    const int h = std::max(1, std::min(decodedHeight - y, roundedHalfAway(sy * crop.height())));
    return QRect(left, top, w, h);
}

std::optional<VImage> decode(const QString& path, const Platform::ImageHeader& header, const PicturePlan& plan,
                             ImageLoad::Access access)
{
    const int w = header.uprightWidth();
    const int h = header.uprightHeight();
    const bool whole = plan.crop == QRect(0, 0, w, h);
    if (whole && plan.width == w && plan.height == h && header.orientation == 1)
        return ImageLoad::stored(path, header, access);

    const double scale = std::min(std::max(double(plan.width) / plan.crop.width(),
                                           double(plan.height) / plan.crop.height()),
                                  1.0);
    const int maxSide = std::max(1, int(std::ceil(scale * std::max(w, h))));
    auto image = ImageLoad::upright(path, header, maxSide, access);
    if (!image || whole)
        return image;
    try {
        const QRect cut = cropInDecoded(plan.crop, image->width(), image->height(), w, h);
        return image->extract_area(cut.x(), cut.y(), cut.width(), cut.height());
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace

Outcome<vips::VImage> render(const QUrl& source, const ConvertSettings& settings, ImageLoad::Access access)
{
    const QString path = source.toLocalFile();
    const auto header = ImageLoad::header(path);
    if (!header)
        return ConvertError::notLoaded(path);
    const PicturePlan plan = settings.plan(header->uprightWidth(), header->uprightHeight());
    if (plan.width < 1 || plan.height < 1)
        return ConvertError::unreadable();
    // An exact size may enlarge; past this, one picture would take the machine's memory.
    if (qint64(plan.width) * plan.height > maxOutputPixels)
        return ConvertError::tooLarge();

    auto decoded = decode(path, *header, plan, access);
    if (!decoded)
        return ConvertError::notLoaded(path);

    std::optional<VImage> prepared;
    const bool sized = decoded->width() == plan.width && decoded->height() == plan.height;
    if (settings.format == OutputFormat::jpeg && decoded->has_alpha()) {
        auto drawn = sized ? decoded : ImagePixels::resized(*decoded, plan.width, plan.height);
        prepared = drawn ? ImagePixels::ontoWhite(*drawn) : std::nullopt;
    } else if (sized) {
        prepared = decoded;
    } else {
        prepared = ImagePixels::resized(*decoded, plan.width, plan.height);
    }
    if (!prepared)
        return ConvertError::unreadable();

    return settings.stripMetadata ? Platform::ImageMetadata::withoutDetails(*prepared)
                                  : Platform::ImageMetadata::withDetails(*prepared);
}

Outcome<QByteArray> encode(const vips::VImage& picture, const ConvertSettings& settings)
{
    auto bytes = Platform::ImageEncoder::encode(picture, OutputFormats::kind(settings.format), settings.quality);
    if (!bytes)
        return ConvertError::encodeFailed(OutputFormats::name(settings.format));
    return *bytes;
}

Outcome<vips::VImage> redrawInSrgb(const vips::VImage& picture, const ConvertSettings& settings)
{
    auto redrawn = ImagePixels::srgb8(picture);
    if (redrawn && settings.format == OutputFormat::jpeg)
        redrawn = ImagePixels::ontoWhite(*redrawn);
    if (!redrawn)
        return ConvertError::unreadable();
    try {
        return Platform::PixelWatch::run(*redrawn, [](const VImage& watched) { return watched.copy_memory(); });
    } catch (const vips::VError&) {
        vips_error_clear();
        return ConvertError::unreadable();
    }
}

std::optional<QSize> pixelSize(const QUrl& url)
{
    const auto header = ImageLoad::header(url.toLocalFile());
    if (!header)
        return std::nullopt;
    return QSize(header->uprightWidth(), header->uprightHeight());
}

} // namespace Photrel
