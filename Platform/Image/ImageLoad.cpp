#include "Platform/Image/ImageLoad.h"

#include "Platform/Files/ByteCount.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Image/ByteWindow.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageEnd.h"
#include "Platform/Image/ImagePixels.h"
#include "Platform/Image/PixelWatch.h"
#include "Platform/Image/VipsRuntime.h"
#include "Platform/Image/WebpProbe.h"

#include <QScopeGuard>

#include <unistd.h>

namespace Platform {
namespace {

using vips::VImage;
using vips::VOption;
using vips::VSource;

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

// Pixels are always read top to bottom, as they come in the file. Asked for
// random access, libvips's loaders first decode the whole picture into a
// buffer of their own, through a sink of their own inside the first read,
// whose failures no watch sees (see PixelWatch); read in order, a picture
// is decoded straight into its one memory copy.
VOption* loadOptions()
{
    return VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED)->set("access", VIPS_ACCESS_SEQUENTIAL);
}

// What `make` builds from the loaded picture, decoded into memory; none
// when some of its pixels could not be read, or when its file (if it came
// from one) was cut or written to while it was read, which leaves pixels of
// no one picture. Whatever `make` runs over the picture on the way (a
// turn needs the picture at hand) reads it through the same watch.
template <typename Make>
std::optional<VImage> decoded(const VImage& loaded, const VSource* file, Make&& make)
{
    const PixelWatch watch(loaded);
    VImage held = make(watch.picture()).copy_memory();
    if (!watch.intact() || (file && !DescriptorSource::intact(*file)))
        return std::nullopt;
    return held;
}

VImage asStored(const VImage& picture) { return picture; }

// The picture in the source, ready to have its pixels read; a WebP only when
// its frame decodes (see WebpProbe). Throws vips::VError otherwise.
VImage forPixels(VSource& source, VOption* options)
{
    VImage image = DescriptorSource::load(source, options);
    if (!WebpProbe::decodes(image, source))
        throw vips::VError("The WebP's picture does not decode.");
    return image;
}

// An upright 8-bit RGB or grey picture needs nothing of libvips's
// thumbnail operation but its resampling, which comes quicker alone.
bool plainScaling(const VImage& image, bool upright)
{
    const VipsInterpretation kind = image.interpretation();
    return upright && image.format() == VIPS_FORMAT_UCHAR
        && (kind == VIPS_INTERPRETATION_sRGB || kind == VIPS_INTERPRETATION_B_W);
}

// Down to `side` pixels on the longer side, never up, by the thumbnail
// operation's own factor, so the size comes out as it would from there.
VImage shrunkToSide(const VImage& image, int side)
{
    const int longer = std::max(image.width(), image.height());
    if (longer <= side)
        return image;
    const double factor = 1.0 / (double(longer) / side);
    return ImagePixels::scaledTo(image, factor, factor);
}

bool withinLimit(qint64 width, qint64 height)
{
    return width >= 1 && height >= 1 && width * height <= ImageLoad::pixelLimit;
}

// The header as stored, whatever its size.
std::optional<ImageHeader> anyHeaderOf(VSource& source)
{
    // A BMP's header is read by our own checks, never by decoding it.
    if (const auto bmp = DescriptorSource::bmp(source)) {
        ImageHeader header;
        header.width = bmp->width;
        header.height = bmp->height;
        header.hasAlpha = bmp->hasAlpha;
        header.bands = bmp->hasAlpha ? 4 : 3;
        header.loader = QStringLiteral("bmpload");
        return header;
    }
    try {
        const VImage image = DescriptorSource::load(source, VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        ImageHeader header;
        header.width = image.width();
        header.height = image.height();
        header.bands = image.bands();
        header.hasAlpha = image.has_alpha();
        header.orientation = orientationOf(image);
        int pages = 1;
        if (vips_image_get_typeof(image.get_image(), VIPS_META_N_PAGES) != 0
            && vips_image_get_int(image.get_image(), VIPS_META_N_PAGES, &pages) == 0 && pages > 1)
            header.pages = pages;
        const char* loader = nullptr;
        if (vips_image_get_string(image.get_image(), VIPS_META_LOADER, &loader) == 0 && loader)
            header.loader = QString::fromLatin1(loader);
        return header;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<ImageHeader> headerOf(VSource& source)
{
    auto header = anyHeaderOf(source);
    if (!header || !withinLimit(header->width, header->height))
        return std::nullopt;
    return header;
}

bool pastLimit(const std::optional<ImageHeader>& header)
{
    return header && header->width >= 1 && header->height >= 1
        && qint64(header->width) * header->height > ImageLoad::pixelLimit;
}

std::optional<VSource> memorySource(const QByteArray& data)
{
    if (data.isEmpty() || !VipsRuntime::ensureStartedFor(data))
        return std::nullopt;
    try {
        return VSource::new_from_memory(data.constData(), size_t(data.size()));
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace

// Files are read through DescriptorSource, never by name: libvips reads
// "[...]" at the end of a file name as load options, so "photo[1].jpg" would
// not open by name, and it maps a file it opens itself, which another
// program may cut while it is read.
std::optional<ImageHeader> ImageLoad::header(const QString& path)
{
    auto source = DescriptorSource::open(path);
    if (!source)
        return std::nullopt;
    auto header = headerOf(*source);
    if (!DescriptorSource::intact(*source))
        return std::nullopt;
    return header;
}

namespace {

// What a picture file too large to open is past.
enum class Past { nothing, pixels, bytes };

Past pastOf(const QString& path)
{
    const int descriptor = RegularFile::openForReading(path);
    if (descriptor < 0)
        return Past::nothing;
    const auto close = qScopeGuard([descriptor] { ::close(descriptor); });
    if (auto source = DescriptorSource::open(descriptor); source && pastLimit(anyHeaderOf(*source))
                                                          && DescriptorSource::intact(*source))
        return Past::pixels;
    return DescriptorSource::tooLargeToCopy(descriptor) ? Past::bytes : Past::nothing;
}

} // namespace

bool ImageLoad::tooLarge(const QString& path) { return pastOf(path) != Past::nothing; }

bool ImageLoad::tooLarge(const QByteArray& data)
{
    auto source = memorySource(data);
    return source && pastLimit(anyHeaderOf(*source));
}

QString ImageLoad::limitText()
{
    return QStringLiteral("Kesp opens pictures of up to %1 megapixels.").arg(pixelLimit / 1'000'000);
}

namespace {

QString bytesLimitText()
{
    return QStringLiteral("Kesp opens pictures of this kind up to %1.")
        .arg(ByteCount::format(DescriptorSource::largestInMemory));
}

} // namespace

QString ImageLoad::limitText(const QString& path)
{
    return pastOf(path) == Past::bytes ? bytesLimitText() : limitText();
}

QString ImageLoad::tooLargeMessage() { return QStringLiteral("That picture is too big: ") + limitText(); }

QString ImageLoad::tooLargeMessage(const QString& path)
{
    return pastOf(path) == Past::bytes ? QStringLiteral("That file is too large to open: ") + bytesLimitText()
                                       : tooLargeMessage();
}

std::optional<vips::VImage> ImageLoad::stored(const QString& path, Access access)
{
    const auto head = header(path);
    if (!head)
        return std::nullopt;
    return stored(path, *head, access);
}

// The header, read by the caller, has said what the file holds and that it
// is within the limit; how it is read no longer depends on its kind.
std::optional<vips::VImage> ImageLoad::stored(const QString& path, const ImageHeader&, Access access)
{
    auto source = DescriptorSource::open(path, DescriptorSource::Use::pixels);
    if (!source)
        return std::nullopt;
    try {
        VImage image = forPixels(*source, loadOptions());
        return access == Access::streamed ? image : decoded(image, &*source, asStored);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<ImageHeader> ImageLoad::header(const QByteArray& data)
{
    auto source = memorySource(data);
    if (!source)
        return std::nullopt;
    return headerOf(*source);
}

std::optional<vips::VImage> ImageLoad::stored(const QByteArray& data)
{
    const auto head = header(data);
    if (!head)
        return std::nullopt;
    ByteWindow bytes(data);
    if (!ImageEnd::reached(*head, bytes))
        return std::nullopt;
    auto source = memorySource(data);
    if (!source)
        return std::nullopt;
    try {
        return decoded(forPixels(*source, loadOptions()), nullptr, asStored);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

std::optional<vips::VImage> ImageLoad::upright(const QString& path, int maxSide, Access access)
{
    const auto head = header(path);
    if (!head)
        return std::nullopt;
    return upright(path, *head, maxSide, access);
}

std::optional<vips::VImage> ImageLoad::upright(const QString& path, const ImageHeader& header, int maxSide,
                                               Access access)
{
    const ImageHeader* head = &header;
    const int side = std::max(maxSide, 1);
    auto source = DescriptorSource::open(path, DescriptorSource::Use::pixels);
    if (!source)
        return std::nullopt;
    try {
        // Decoded at once, so damage shows here and not half-way through an
        // encode, unless the caller streams it. Turning needs the whole
        // picture at hand.
        const bool upright = head->orientation == 1;
        const bool streamed = access == Access::streamed && upright;
        VOption* const options = loadOptions();
        if (head->loader.startsWith(QStringLiteral("jpegload")))
            options->set("shrink", jpegShrink(std::max(head->width, head->height), side));
        // The HEIF loader is never asked for a thumbnail, so the file's
        // embedded preview is never taken for the picture.
        const VImage loaded = forPixels(*source, options);
        const auto scaled = [&](const VImage& picture) {
            return plainScaling(picture, upright)
                       ? shrunkToSide(picture, side)
                       : picture.thumbnail_image(side, VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        };
        return streamed ? scaled(loaded) : decoded(loaded, &*source, scaled);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Platform
