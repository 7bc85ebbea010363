/*
 * Makes picture bytes in memory and takes such bytes apart again. Drawn pictures go through
 * libvips or Qt's BMP writer, animations through libwebp's encoder, and the run-length BMP is put
 * together byte by byte, so its size on disk stays small. On the reading side, libvips decodes a
 * whole picture with its resolution and loader, while the TIFF directory is walked by hand.
 * Refused input gives an empty array, nullopt or -1, but an error libvips raises while encoding
 * leaves as its exception.
 */
#include "TestSupport/TestPictures.h"

#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/VipsRuntime.h"
#include "TestSupport/CraftedPng.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>

namespace TestSupport {

using vips::VImage;

QByteArray encoded(const QImage& picture, const char* suffix, double dpi, int orientation)
{
    // libvips writes no BMP; Qt's writer does, without a resolution.
    if (QByteArray(suffix) == "bmp") {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "BMP"))
            return {};
        return bytes;
    }
    if (QByteArray(suffix) == "heic" && !Platform::VipsRuntime::ensureHeif())
        return {};
    auto image = Platform::ImageBridge::fromQImage(picture);
    if (!image)
        return {};
    // A VImage shares its underlying image with its copies, so metadata is set on a fresh copy
    // made below.
    VImage tagged = *image;
    // JPEG holds no alpha, so the first three bands alone go on.
    if (QByteArray(suffix) == "jpg")
        tagged = tagged.extract_band(0, VImage::option()->set("n", 3));
    tagged = tagged.copy();
    // libvips counts pixels per millimetre: 300 dpi becomes 300 / 25.4, about 11.81.
    if (dpi > 0)
        tagged = tagged.copy(VImage::option()->set("xres", dpi / 25.4)->set("yres", dpi / 25.4));
    // Orientation 1 is upright, the meaning of a missing tag, so none is written for it.
    if (orientation != 1)
        tagged.set(VIPS_META_ORIENTATION, orientation);
    void* buffer = nullptr;
    size_t length = 0;
    const QByteArray format = QByteArray(".") + suffix;
    tagged.write_to_buffer(format.constData(), &buffer, &length);
    // Copies the bytes, so the buffer libvips allocated can be freed right after.
    const QByteArray bytes(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);
    return bytes;
}

QByteArray animatedWebp(const std::vector<VImage>& frames, bool lossless)
{
    if (frames.empty())
        return {};
    // The first frame sets the canvas size for the whole animation.
    const std::unique_ptr<WebPAnimEncoder, decltype(&WebPAnimEncoderDelete)> encoder(
        WebPAnimEncoderNew(frames.front().width(), frames.front().height(), nullptr), WebPAnimEncoderDelete);
    WebPConfig config;
    if (!encoder || !WebPConfigInit(&config))
        return {};
    config.lossless = lossless ? 1 : 0;
    int timestamp = 0;
    for (const VImage& frame : frames) {
        // The import below takes four bytes a pixel and a row of width * 4, so other layouts are
        // refused first.
        if (frame.bands() != 4 || frame.format() != VIPS_FORMAT_UCHAR)
            return {};
        size_t size = 0;
        const std::unique_ptr<void, decltype(&g_free)> rgba(frame.write_to_memory(&size), g_free);
        WebPPicture picture;
        if (!WebPPictureInit(&picture))
            return {};
        // Set before the import, so that the pixels land in the ARGB buffer the animation encoder
        // works from.
        picture.use_argb = 1;
        picture.width = frame.width();
        picture.height = frame.height();
        // The result is kept rather than returned at once, so the picture is freed on failure too.
        const bool added = WebPPictureImportRGBA(&picture, static_cast<const uint8_t*>(rgba.get()), frame.width() * 4)
                           && WebPAnimEncoderAdd(encoder.get(), &picture, timestamp, &config);
        WebPPictureFree(&picture);
        if (!added)
            return {};
        // A timestamp is a frame's start: three frames start at 0, 100 and 200, and the closing
        // call at 300 gives the last one its 100 ms.
        timestamp += 100;
    }
    WebPData assembled;
    WebPDataInit(&assembled);
    // A null frame tells the encoder that no more follow; it must come before assembling.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr)
        || !WebPAnimEncoderAssemble(encoder.get(), &assembled))
        return {};
    const QByteArray bytes(reinterpret_cast<const char*>(assembled.bytes), qsizetype(assembled.size));
    WebPDataClear(&assembled);
    return bytes;
}

std::optional<ReadBack> readBack(const QByteArray& bytes)
{
    try {
        // libvips decodes lazily; copying to memory decodes every pixel now, so broken data throws
        // inside this try and the image no longer needs the caller's bytes.
        VImage image = VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "").copy_memory();
        ReadBack back;
        back.width = image.width();
        back.height = image.height();
        back.bands = image.bands();
        back.dpiX = image.xres() * 25.4;
        back.dpiY = image.yres() * 25.4;
        const char* loader = nullptr;
        if (vips_image_get_string(image.get_image(), VIPS_META_LOADER, &loader) == 0 && loader)
            back.loader = QString::fromLatin1(loader);
        back.image = image;
        return back;
    } catch (const vips::VError&) {
        // Empties libvips's error buffer, or this message would turn up in front of a later
        // error's.
        vips_error_clear();
        return std::nullopt;
    }
}

QByteArray claimingSize(const QByteArray& png, quint32 width, quint32 height)
{
    return TestSupport::pngClaimingSize(png, width, height);
}

int tiffCompression(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return -1;
    const bool little = bytes.startsWith("II");
    // Reads two bytes in the file's own byte order, or gives -1 when they would run past the end.
    const auto u16 = [&](qsizetype at) -> int {
        if (at + 2 > bytes.size())
            return -1;
        const auto a = quint8(bytes[at]), b = quint8(bytes[at + 1]);
        return little ? a | (b << 8) : (a << 8) | b;
    };
    const auto u32 = [&](qsizetype at) -> qint64 {
        const int low = little ? u16(at) : u16(at + 2);
        const int high = little ? u16(at + 2) : u16(at);
        return low < 0 || high < 0 ? -1 : (qint64(high) << 16) | low;
    };
    const qint64 ifd = u32(4);
    const int count = u16(ifd);
    // A directory outside the file makes count -1, and the loop does not run.
    for (int i = 0; i < count; ++i) {
        // Entries of 12 bytes follow the two-byte count, so the second starts at ifd + 14.
        const qint64 entry = ifd + 2 + 12 * i;
        // The value sits after the tag (2 bytes), type (2) and count (4); a short fills the
        // field's first two bytes in either byte order.
        if (u16(entry) == 259)
            return u16(entry + 8);
    }
    return -1;
}

namespace {

// A run's length is one byte, so this must stay at 255 or below.
constexpr int kRunLength = 250;
constexpr int kBandHeight = 500;

// Index 3 gives red 48, green 111, blue 207. Red alone differs for each of the sixteen indexes.
QRgb paletteColour(int index) { return qRgb((index * 16) % 256, (index * 37) % 256, (255 - index * 16) % 256); }

// Pixel (600, 1200) is in column 2 of band 2, so it has index 4.
int colourIndex(int x, int y) { return (y / kBandHeight + x / kRunLength) % 16; }

void putLittle(QByteArray& bytes, quint32 value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QRgb runLengthBmpColour(int x, int y) { return paletteColour(colourIndex(x, y)); }

QByteArray runLengthBmp(int width, int height)
{
    // Rows bottom up; each a run of at most 250 pixels of one colour index
    // (both nibbles the same), ended by an end-of-line; an end-of-picture last.
    QByteArray rows;
    // The rows come first because the header states their size. A row 600 wide takes runs of 250,
    // 250 and 100: six bytes, and two to end it.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; x += kRunLength) {
            const int index = colourIndex(x, y);
            rows.append(char(std::min(kRunLength, width - x)));
            rows.append(char(index << 4 | index));
        }
        // A zero where a run's length would stand is an escape: a second zero ends the line, a one
        // ends the picture.
        rows.append('\0').append('\0');
    }
    rows.append('\0').append('\1');

    constexpr int kFileHeader = 14;
    constexpr int kInfoHeader = 40;
    constexpr int kPalette = 16 * 4;
    // 14 + 40 + 64 = 118, where the pixel rows begin.
    const quint32 offset = kFileHeader + kInfoHeader + kPalette;
    QByteArray bytes("BM");
    putLittle(bytes, offset + quint32(rows.size()), 4);
    putLittle(bytes, 0, 4);
    putLittle(bytes, offset, 4);
    putLittle(bytes, kInfoHeader, 4);
    putLittle(bytes, quint32(width), 4);
    // A positive height declares the rows bottom up, as the loop above wrote them.
    putLittle(bytes, quint32(height), 4);
    putLittle(bytes, 1, 2);                    // planes
    putLittle(bytes, 4, 2);                    // bits a pixel
    putLittle(bytes, 2, 4);                    // BI_RLE4
    putLittle(bytes, quint32(rows.size()), 4);
    putLittle(bytes, 2835, 4);                 // 72 dpi across
    putLittle(bytes, 2835, 4);                 // and down
    putLittle(bytes, 16, 4);                   // colours used
    putLittle(bytes, 0, 4);
    for (int index = 0; index < 16; ++index) {
        const QRgb colour = paletteColour(index);
        // Palette entries are stored blue, green, red, then a reserved zero.
        bytes.append(char(qBlue(colour))).append(char(qGreen(colour))).append(char(qRed(colour))).append('\0');
    }
    return bytes + rows;
}

} // namespace TestSupport
