#include "Platform/Image/BmpFile.h"

#include "Platform/Image/BmpRunWalk.h"
#include "Platform/Image/VipsRuntime.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace Platform {
namespace {

quint16 u16(QByteArrayView bytes, qint64 at) { return qFromLittleEndian<quint16>(bytes.data() + at); }
qint16 s16(QByteArrayView bytes, qint64 at) { return qFromLittleEndian<qint16>(bytes.data() + at); }
quint32 u32(QByteArrayView bytes, qint64 at) { return qFromLittleEndian<quint32>(bytes.data() + at); }
qint32 s32(QByteArrayView bytes, qint64 at) { return qFromLittleEndian<qint32>(bytes.data() + at); }

constexpr qint64 fileHeader = 14;

// What BmpFile::decode() gives, with the header it read.
std::optional<QImage> decoded(QByteArrayView bytes, qint64 pixelLimit, BmpFile::Header& found)
{
    const auto header = BmpFile::whole(bytes);
    if (!header || header->pixels() > pixelLimit)
        return std::nullopt;
    found = *header;
    QByteArray held = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&held);
    if (!device.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Qt's BMP decoder alone, whatever the bytes look like to the others.
    QImageReader reader(&device, "bmp");
    reader.setAutoDetectImageFormat(false);
    // Qt's decoder reads into a picture it is handed of the size and format
    // it would make, and asks Qt's allocation limit (128 MB in Qt 6.4 unless
    // set) only for a picture it makes itself; a 24-bit BMP of 32 megapixels,
    // decoded at four bytes a pixel, already passes that limit. So the
    // picture is made here, within the caller's limit, and Qt's limit, which
    // is the whole process's, is left as it is for every other reader of Qt's:
    // raised around a BMP's read, even under a lock, it would let through
    // whatever another thread read meanwhile.
    QImage image(found.width, found.height, found.format());
    if (image.isNull())
        return std::nullopt;
    // The pixels run-length data skips (by a jump, or a row ended early) are
    // left as the memory held them: zeros, so they come out in the first
    // colour, as other readers show them.
    if (found.runLength())
        image.fill(0);
    if (!reader.read(&image) || image.size() != QSize(found.width, found.height) || image.format() != found.format())
        return std::nullopt;
    return image;
}

} // namespace

bool BmpFile::signature(QByteArrayView leading) { return leading.size() >= 2 && leading[0] == 'B' && leading[1] == 'M'; }

std::optional<BmpFile::Header> BmpFile::header(QByteArrayView leading, qint64 length)
{
    if (!signature(leading) || leading.size() < fileHeader + 4 || length < leading.size())
        return std::nullopt;
    const quint32 infoSize = u32(leading, fileHeader);
    // The info headers Qt's decoder reads: OS/2 1.x, Windows 3, OS/2 2.x,
    // Windows 4 and 5.
    if (infoSize != 12 && infoSize != 40 && infoSize != 64 && infoSize != 108 && infoSize != 124)
        return std::nullopt;
    const qint64 infoEnd = fileHeader + infoSize;
    if (leading.size() < infoEnd)
        return std::nullopt;

    Header header;
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    quint32 colours = 0;
    if (infoSize == 12) {
        width = s16(leading, 18);
        height = s16(leading, 20);
        planes = u16(leading, 22);
        header.bitsPerPixel = u16(leading, 24);
    } else {
        width = s32(leading, 18);
        height = s32(leading, 22);
        planes = u16(leading, 26);
        header.bitsPerPixel = u16(leading, 28);
        const quint32 compression = u32(leading, 30);
        if (compression > 3)
            return std::nullopt;
        header.compression = int(compression);
        header.dotsPerMeter = std::max(0, s32(leading, 38));
        colours = u32(leading, 46);
    }
    const int bits = header.bitsPerPixel;
    // libvips holds no picture wider or taller than VIPS_MAX_COORD (ten
    // million pixels): one of 200,000,000 x 1 came out of it as a single
    // pixel, as every picture of another kind that size is none.
    if (width < 1 || height == 0 || width > VIPS_MAX_COORD || std::abs(height) > VIPS_MAX_COORD || planes != 1
        || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return std::nullopt;
    // Each compression only with the depth it is made for; OS/2's own
    // meaning of 3 (Huffman) is none Qt reads; run-length pictures are
    // stored bottom up.
    switch (header.compression) {
    case 0: break;
    case 1:
        if (bits != 8 || height < 0)
            return std::nullopt;
        break;
    case 2:
        if (bits != 4 || height < 0)
            return std::nullopt;
        break;
    case 3:
        if ((bits != 16 && bits != 32) || infoSize == 64)
            return std::nullopt;
        break;
    }
    header.width = int(width);
    header.topDown = height < 0;
    header.height = int(std::abs(height));

    // Colour masks: after a Windows 3 header for bit fields, inside a
    // Windows 4 or 5 header, whose fourth mask is alpha's.
    qint64 tableAt = infoEnd;
    if (header.compression == 3 && infoSize == 40) {
        if (leading.size() < infoEnd + 12)
            return std::nullopt;
        header.redMask = u32(leading, infoEnd);
        header.greenMask = u32(leading, infoEnd + 4);
        header.blueMask = u32(leading, infoEnd + 8);
        tableAt += 12;
    }
    // Qt's decoder takes alpha from the mask for it in a Windows 4 or 5
    // header: with bit fields any mask, with 32 bits and no compression the
    // top byte's alone.
    if (infoSize >= 108) {
        header.redMask = u32(leading, fileHeader + 40);
        header.greenMask = u32(leading, fileHeader + 44);
        header.blueMask = u32(leading, fileHeader + 48);
        header.alphaMask = u32(leading, fileHeader + 52);
        header.hasAlpha = header.compression == 3 ? header.alphaMask != 0
                                                  : header.compression == 0 && bits == 32 && header.alphaMask == 0xFF000000u;
    }
    header.coloursAt = infoEnd;
    if (bits <= 8) {
        if (colours > (1u << bits))
            return std::nullopt;
        header.colours = int(colours ? colours : (1u << bits));
        header.colourBytes = infoSize == 12 ? 3 : 4;
        tableAt += qint64(header.colours) * header.colourBytes;
    }
    header.pixelsAt = u32(leading, 10);
    if (header.pixelsAt < tableAt || header.pixelsAt >= length)
        return std::nullopt;
    if (!header.runLength()) {
        // Compared by dividing, which no size overflows.
        const qint64 row = (qint64(header.width) * bits + 31) / 32 * 4;
        if (row > (length - header.pixelsAt) / header.height)
            return std::nullopt;
    }
    return header;
}

std::optional<BmpFile::Header> BmpFile::whole(QByteArrayView bytes)
{
    auto found = header(bytes.first(std::min<qint64>(bytes.size(), headerBytes)), bytes.size());
    if (!found || !found->runLength())
        return found;
    const auto byte = [&](qint64 at) { return at < bytes.size() ? int(quint8(bytes[at])) : -1; };
    if (!BmpRunWalk(*found).walkAll(byte, [](const BmpRunWalk::Place&, qint64, qint64) {}))
        return std::nullopt;
    return found;
}

std::optional<QImage> BmpFile::decode(QByteArrayView bytes, qint64 pixelLimit)
{
    Header found;
    return decoded(bytes, pixelLimit, found);
}

std::optional<vips::VImage> BmpFile::picture(QByteArrayView bytes, qint64 pixelLimit)
{
    Header found;
    std::optional<QImage> read = decoded(bytes, pixelLimit, found);
    if (!read || !VipsRuntime::ensureStarted())
        return std::nullopt;
    QImage image = std::move(*read);
    const bool alpha = image.hasAlphaChannel();
    // Qt gives indexed pixels (one byte each, or one bit), or 32-bit ones.
    if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Indexed8);
    else if (image.format() != QImage::Format_Indexed8 && image.format() != QImage::Format_RGB32
             && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const int width = image.width();
    const int height = image.height();
    const int bands = alpha ? 4 : 3;
    const size_t rowBytes = size_t(width) * size_t(bands);
    auto* pixels = static_cast<uchar*>(g_try_malloc(rowBytes * size_t(height)));
    if (!pixels)
        return std::nullopt;
    const QList<QRgb> table = image.colorTable();
    for (int y = 0; y < height; ++y) {
        uchar* out = pixels + size_t(y) * rowBytes;
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < width; ++x, out += bands) {
            QRgb colour = 0;
            if (image.format() == QImage::Format_Indexed8)
                colour = in[x] < table.size() ? table[in[x]] : qRgb(0, 0, 0);
            else
                colour = reinterpret_cast<const QRgb*>(in)[x];
            out[0] = uchar(qRed(colour));
            out[1] = uchar(qGreen(colour));
            out[2] = uchar(qBlue(colour));
            if (alpha)
                out[3] = uchar(qAlpha(colour));
        }
    }
    image = QImage();
    VipsImage* const wrapped =
        vips_image_new_from_memory(pixels, rowBytes * size_t(height), width, height, bands, VIPS_FORMAT_UCHAR);
    if (!wrapped) {
        g_free(pixels);
        vips_error_clear();
        return std::nullopt;
    }
    // The picture owns its pixels from here on.
    g_signal_connect(wrapped, "postclose", G_CALLBACK(+[](VipsImage*, gpointer memory) { g_free(memory); }), pixels);
    wrapped->Type = VIPS_INTERPRETATION_sRGB;
    // libvips counts pixels per millimetre, and leaves 1 when the file says nothing.
    if (found.dotsPerMeter > 0) {
        wrapped->Xres = found.dotsPerMeter / 1000.0;
        wrapped->Yres = found.dotsPerMeter / 1000.0;
    }
    return vips::VImage(wrapped);
}

} // namespace Platform
