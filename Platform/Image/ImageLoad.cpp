#include "Platform/Image/ImageLoad.h"

#include "Platform/Files/ByteCount.h"
#include "Platform/Files/RegularFile.h"
#include "Platform/Image/ByteWindow.h"
#include "Platform/Image/DescriptorSource.h"
#include "Platform/Image/ImageEnd.h"
#include "Platform/Image/ImagePixels.h"
#include "Platform/Image/VipsRuntime.h"

#include <QScopeGuard>

#include <unistd.h>

namespace Platform {
namespace {

using vips::VImage;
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

// The picture decoded into memory; none when its file was cut or written
// to while it was read, which leaves pixels of no one picture.
std::optional<VImage> decoded(const VImage& image, const VSource& source)
{
    VImage held = image.copy_memory();
    if (!DescriptorSource::intact(source))
        return std::nullopt;
    return held;
}

// Whether a whole picture may be decoded top to bottom straight into its
// one memory copy, rather than into the loader's own buffer first and then
// copied again. Only a JPEG, which has been walked to its end marker
// before: a sequential read of a cut-off PNG ends without an error.
bool readsTopDown(const ImageHeader& header) { return header.loader.startsWith(QStringLiteral("jpegload")); }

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
    try {
        const VImage image = VImage::new_from_source(source, "", VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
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
    return QStringLiteral("Kesp opens pictures of this kind of up to %1.")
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

std::optional<vips::VImage> ImageLoad::stored(const QString& path, const ImageHeader& header, Access access)
{
    auto source = DescriptorSource::open(path, DescriptorSource::Use::pixels);
    if (!source)
        return std::nullopt;
    try {
        auto options = VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        if (access == Access::streamed || readsTopDown(header))
            options->set("access", VIPS_ACCESS_SEQUENTIAL);
        VImage image = VImage::new_from_source(*source, "", options);
        return access == Access::streamed ? image : decoded(image, *source);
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
        VImage image = VImage::new_from_source(*source, "", VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        return image.copy_memory();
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
        auto options = VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
        if (streamed || (upright && readsTopDown(header)))
            options->set("access", VIPS_ACCESS_SEQUENTIAL);
        if (head->loader.startsWith(QStringLiteral("jpegload")))
            options->set("shrink", jpegShrink(std::max(head->width, head->height), side));
        // The HEIF loader is never asked for a thumbnail, so the file's
        // embedded preview is never taken for the picture.
        const VImage loaded = VImage::new_from_source(*source, "", options);
        VImage image = plainScaling(loaded, upright)
                           ? shrunkToSide(loaded, side)
                           : loaded.thumbnail_image(side, VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN));
        return streamed ? image : decoded(image, *source);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace Platform
