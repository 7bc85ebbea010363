/*
 * Makes the input files for the tests and reads back the files under test. Pictures are built as
 * libvips pipelines, turned into bytes by toBuffer and stored by write; nothing is computed until
 * the saver pulls the pixels. What a saver would not produce as needed is put together by hand:
 * the EXIF block, a JPEG segment with an unchecked orientation, and a PNG that is little more than
 * a header. The readers at the end answer with an empty value or a default when a field is
 * missing, so a test can compare without checking first.
 */
#include "TestPictures.h"

#include "Platform/Image/VipsRuntime.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using vips::VImage;

// Returns void because gtest's ASSERT macros need that. A failure leaves this function and marks
// the test as failed, but the caller carries on.
void write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

// The suffix picks the saver. The options are used up by the call, so a VOption must not be passed
// twice.
QByteArray toBuffer(const VImage& image, const char* suffix, vips::VOption* options = nullptr)
{
    void* buffer = nullptr;
    size_t length = 0;
    image.write_to_buffer(suffix, &buffer, &length, options);
    QByteArray data(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    // libvips hands over a buffer from GLib's allocator; the bytes were copied above, so it can
    // go.
    g_free(buffer);
    return data;
}

VImage rgb(int width, int height, double r, double g, double b)
{
    // Black is 0 in each band, so 0 x 1 + r, g, b leaves the colour itself. linear gives floats,
    // hence the cast back to bytes.
    return VImage::black(width, height, VImage::option()->set("bands", 3))
        .linear({1.0, 1.0, 1.0}, {r, g, b})
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

VImage discMask(int width, int height, double radius)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage dx = xy.extract_band(0) - width / 2.0;
    const VImage dy = xy.extract_band(1) - height / 2.0;
    // Compares squared distances, which needs no root, and gives a hard rim: a pixel is either 255
    // or 0.
    return ((dx * dx + dy * dy) < radius * radius).ifthenelse(255, 0).cast(VIPS_FORMAT_UCHAR);
}

// Red top-left quarter on grey, as stored.
VImage quarterPicture(int width, int height)
{
    const VImage xy = VImage::xyz(width, height);
    // Integer halves, so with an odd size the red part is the smaller one.
    const VImage inQuarter = (xy.extract_band(0) < width / 2) & (xy.extract_band(1) < height / 2);
    return inQuarter.ifthenelse(rgb(width, height, 220, 20, 20), rgb(width, height, 128, 128, 128))
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Appends numbers with the low byte first, as the "II" mark of a TIFF structure promises: 0x010F
// is stored as 0F 01.
struct Little {
    QByteArray bytes;
    void u16(int v)
    {
        bytes.append(char(v & 0xff));
        bytes.append(char((v >> 8) & 0xff));
    }
    void u32(quint32 v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    }
};

// An EXIF block ("Exif\0\0" and a little-endian TIFF structure) with the
// camera make, the orientation and a GPS position.
QByteArray exifBlock(int orientation)
{
    // Offsets in the block count from "II" and not from the "Exif" bytes before it. They are
    // written as fixed numbers, so adding an entry moves what follows and the offsets have to be
    // worked out again.
    Little w;
    w.bytes = QByteArray("Exif\0\0", 6);
    w.bytes.append("II");
    w.u16(42);
    w.u32(8);
    // IFD0 at 8: Make, Orientation, GPS pointer.
    w.u16(3);
    // Eleven characters with the closing zero do not fit the four bytes of an entry, so the entry
    // holds their offset, 50.
    w.u16(0x010F), w.u16(2), w.u32(11), w.u32(50);
    // A 16-bit value is stored in the entry itself; the second zero fills its four bytes.
    w.u16(0x0112), w.u16(3), w.u32(1), w.u16(orientation), w.u16(0);
    w.u16(0x8825), w.u16(4), w.u32(1), w.u32(62);
    w.u32(0);
    w.bytes.append(QByteArray("TestCamera\0\0", 12));  // at 50, padded to 62
    // GPS IFD at 62.
    w.u16(5);
    w.u16(0x0000), w.u16(1), w.u32(4), w.bytes.append(QByteArray("\2\2\0\0", 4));
    w.u16(0x0001), w.u16(2), w.u32(2), w.bytes.append(QByteArray("N\0\0\0", 4));
    w.u16(0x0002), w.u16(5), w.u32(3), w.u32(128);
    w.u16(0x0003), w.u16(2), w.u32(2), w.bytes.append(QByteArray("E\0\0\0", 4));
    w.u16(0x0004), w.u16(5), w.u32(3), w.u32(152);
    w.u32(0);
    // Pairs of numerator and denominator: degrees, minutes and seconds, latitude first.
    for (quint32 v : {52u, 1u, 31u, 1u, 12u, 1u, 13u, 1u, 24u, 1u, 36u, 1u})
        w.u32(v);
    return w.bytes;
}

quint32 crc32(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        // The cast to an unsigned byte keeps a negative char from setting the upper bits.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

void bigEndian(QByteArray& into, quint32 v)
{
    // PNG stores the high byte first: 300 becomes 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        into.append(char((v >> shift) & 0xff));
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    bigEndian(out, quint32(data.size()));
    // The length counts the data alone, while the checksum covers the type as well, so the two are
    // taken from different arrays.
    const QByteArray body = QByteArray(type) + data;
    out += body;
    bigEndian(out, crc32(body));
    return out;
}

} // namespace

void TestPictures::noisyPhoto(const QString& path, int width, int height, int quality)
{
    ASSERT_TRUE(Platform::VipsRuntime::ensureStarted());
    const VImage xy = VImage::xyz(width, height);
    // Rises from 0 to nearly 200 from left to right in red and to nearly 160 from top to bottom in
    // green, with blue fixed at 90.
    const VImage wash = (xy.extract_band(0) * (200.0 / width))
                            .bandjoin(xy.extract_band(1) * (160.0 / height))
                            .bandjoin(VImage::black(width, height) + 90);
    // The same grain each run: a fixture that changes from run to run makes
    // a test that passes or fails by chance.
    auto grain = [&](int field) {
        return VImage::gaussnoise(width, height,
                                  VImage::option()->set("sigma", 22.0)->set("seed", grainSeed(field)));
    };
    // The noise has libvips' default mean of 128, and taking that off again leaves the wash at its
    // own level. The cast clips what falls outside 0-255.
    const VImage picture = (wash + grain(0).bandjoin(grain(1)).bandjoin(grain(2)) - 128)
                               .cast(VIPS_FORMAT_UCHAR)
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    // Case counts here, and another ending gives a JPEG. The quality has no effect on a PNG.
    if (path.endsWith(u".png"))
        write(path, toBuffer(picture, ".png"));
    else
        write(path, toBuffer(picture, ".jpg", VImage::option()->set("Q", quality)));
}

void TestPictures::transparentPng(const QString& path, int side)
{
    // The radius of 0.4 x side leaves a margin of a tenth of the side, so the corners are fully
    // transparent.
    const VImage picture = rgb(side, side, 40, 120, 220).bandjoin(discMask(side, side, side * 0.4));
    write(path, toBuffer(picture.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)), ".png"));
}

void TestPictures::opaqueWithAlpha(const QString& path, int side)
{
    const VImage picture = rgb(side, side, 40, 120, 220).bandjoin_const({255.0});
    write(path, toBuffer(picture.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)), ".png"));
}

void TestPictures::discOnPlain(const QString& path, int width, int height)
{
    // The radius is three tenths of the shorter side, so the disc stays clear of the borders.
    const VImage picture = discMask(width, height, std::min(width, height) * 0.3)
                               .ifthenelse(rgb(width, height, 170, 30, 40), rgb(width, height, 235, 232, 225))
                               .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    write(path, toBuffer(picture, ".jpg", VImage::option()->set("Q", 90)));
}

void TestPictures::flat(const QString& path, int width, int height)
{
    write(path, toBuffer(rgb(width, height, 90, 140, 200), ".jpg", VImage::option()->set("Q", 90)));
}

void TestPictures::photoWithDetails(const QString& path, int storedWidth, int storedHeight, int orientation)
{
    // icc_transform converts the pixels and attaches the P3 profile. The copy gives an image of
    // its own, as metadata must not be set on one that libvips may share.
    VImage picture = quarterPicture(storedWidth, storedHeight)
                         .icc_transform("p3", VImage::option()->set("input_profile", "srgb"))
                         .copy();
    const QByteArray exif = exifBlock(orientation);
    // With no free function libvips keeps the bare pointer, so exif has to live until toBuffer has
    // written the file.
    picture.set(VIPS_META_EXIF_NAME, nullptr, const_cast<char*>(exif.constData()), size_t(exif.size()));
    // libvips holds the orientation as a field beside the EXIF block, so it is set to the same
    // value.
    picture.set(VIPS_META_ORIENTATION, orientation);
    write(path, toBuffer(picture, ".jpg", VImage::option()->set("Q", 90)));
}

void TestPictures::photoWithRawOrientation(const QString& path, int storedWidth, int storedHeight, int orientation)
{
    // Saved without metadata, so the segment spliced in below is the one EXIF block in the file,
    // and no saver gets to correct its orientation.
    const QByteArray plain = toBuffer(quarterPicture(storedWidth, storedHeight), ".jpg",
                                      VImage::option()->set("Q", 90)->set("strip", true));
    const QByteArray exif = exifBlock(orientation);
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment's length includes its own two bytes but not the marker: 182 bytes of EXIF
    // give 184, stored high byte first.
    const int length = int(exif.size()) + 2;
    segment.append(char(length >> 8));
    segment.append(char(length & 0xff));
    segment += exif;
    // The first two bytes are the start-of-image marker, and the EXIF segment goes directly after
    // it.
    write(path, plain.left(2) + segment + plain.mid(2));
}

void TestPictures::sixteenBitPng(const QString& path, int width, int height)
{
    const VImage xy = VImage::xyz(width, height);
    const VImage none = VImage::black(width, height).cast(VIPS_FORMAT_USHORT);
    // 0 on the left and 65535, fully opaque in 16 bits, on the right.
    const VImage alpha = (xy.extract_band(0) < width / 2).ifthenelse(none, (none + 65535).cast(VIPS_FORMAT_USHORT));
    const VImage colour = VImage::black(width, height, VImage::option()->set("bands", 3)).linear({1.0, 1.0, 1.0}, {50000.0, 20000.0, 9000.0});
    // Joining the float colour with the 16-bit alpha gives floats, so the result is cast back.
    // RGB16 marks the values as running to 65535.
    const VImage picture = colour.bandjoin(alpha).cast(VIPS_FORMAT_USHORT).copy(
        VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16));
    write(path, toBuffer(picture, ".png"));
}

void TestPictures::hugePngHeader(const QString& path, quint32 width, quint32 height)
{
    QByteArray header;
    bigEndian(header, width);
    bigEndian(header, height);
    header.append(char(8));  // bit depth
    header.append(char(2));  // truecolour
    // Compression, filter and interlace method, which bring the header to its fixed 13 bytes.
    header.append(QByteArray(3, '\0'));
    // A start of compressed data; readers stop at the first IDAT for the header.
    const QByteArray data("\x78\x9c\x63\x60\x00\x00", 6);
    // The checksums are real, so a reader that verifies them still gets as far as the claimed
    // size.
    write(path, QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", {}));
}

void TestPictures::text(const QString& path) { write(path, "This is a note, not a picture.\n"); }

// Still creates the file, or cuts an existing one to nothing, as opening it for writing does that.
void TestPictures::empty(const QString& path) { write(path, QByteArray()); }

void TestPictures::truncatedJpeg(const QString& path)
{
    // The noise gives the JPEG plenty of picture data, so the cut at half its length falls there
    // and not in the header.
    const VImage picture = rgb(300, 200, 10, 10, 10) + VImage::gaussnoise(300, 200, VImage::option()->set("seed", grainSeed(0)));
    const QByteArray whole = toBuffer(picture.cast(VIPS_FORMAT_UCHAR), ".jpg", VImage::option()->set("Q", 95));
    write(path, whole.left(whole.size() / 2));
}

QByteArray TestPictures::bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

VImage TestPictures::load(const QString& path)
{
    // The loader is chosen by the file's content and not by its name. Pixels are decoded when they
    // are asked for, so damage further in can show up later than here.
    return VImage::new_from_source(vips::VSource::new_from_file(QFile::encodeName(path).constData()), "");
}

bool TestPictures::hasField(const VImage& image, const char* field)
{
    return vips_image_get_typeof(image.get_image(), field) != 0;
}

bool TestPictures::hasFieldStartingWith(const VImage& image, const QString& prefix)
{
    bool found = false;
    gchar** fields = vips_image_get_fields(image.get_image());
    // The list ends with a null entry, and the check of fields covers having no list. It belongs
    // to the caller, hence g_strfreev.
    for (int i = 0; fields && fields[i]; ++i)
        found = found || QString::fromUtf8(fields[i]).startsWith(prefix);
    g_strfreev(fields);
    return found;
}

QString TestPictures::text(const VImage& image, const char* field)
{
    const char* value = nullptr;
    // Asking for the type first keeps a missing field from leaving a message in libvips' error
    // buffer. A field that is not a string also gives an empty text.
    if (!hasField(image, field) || vips_image_get_string(image.get_image(), field, &value) != 0 || !value)
        return {};
    return QString::fromUtf8(value);
}

QByteArray TestPictures::blob(const VImage& image, const char* field)
{
    const void* data = nullptr;
    size_t length = 0;
    if (!hasField(image, field) || vips_image_get_blob(image.get_image(), field, &data, &length) != 0)
        return {};
    // The pointer belongs to the image, so the bytes are copied and may outlive it.
    return QByteArray(static_cast<const char*>(data), qsizetype(length));
}

int TestPictures::orientation(const VImage& image)
{
    // 1 is EXIF's value for an upright picture.
    return hasField(image, VIPS_META_ORIENTATION) ? image.get_int(VIPS_META_ORIENTATION) : 1;
}

std::vector<double> TestPictures::pixel(const VImage& image, int x, int y) { return image.getpoint(x, y); }

QByteArray TestPictures::p3Profile()
{
    // Converts a few pixels the way photoWithDetails does and takes the profile that comes with
    // them, so tests can compare it byte for byte. The colour does not matter.
    const VImage probe = rgb(4, 4, 1, 2, 3).icc_transform("p3", VImage::option()->set("input_profile", "srgb"));
    return blob(probe, VIPS_META_ICC_NAME);
}
