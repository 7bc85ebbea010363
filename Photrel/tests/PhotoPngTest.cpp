/*
 * Tests the PNG files PhotoPngEncoder writes against the format's rules, the source pixels and
 * libvips's own output. The round trips follow one path: leadingChunks() gives the part ahead of
 * the pixels, encode() the whole file, strictlyReadPng() checks the container, and a decode with
 * samePixels() compares it with the source. Other tests go through ImageEncoder to see that it
 * picks this encoder for photos, with vipsPng() as the measure for size and leading chunks. The
 * noise is seeded, so the generated pictures repeat from run to run.
 */
#include "PhotrelFixture.h"

#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImageMetadata.h"
#include "Platform/Image/PhotoPngEncoder.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <zlib.h>

using namespace Platform;
using vips::VImage;

namespace {

struct PngChunk {
    QByteArray type;
    QByteArray data;
};

// Reads a PNG as strictly as the format allows: every checksum sound, the
// pixel chunks in one run, one deflate stream that ends where they end and
// holds exactly a filter byte and the pixels of every row. Fails the test
// otherwise.
std::vector<PngChunk> strictlyReadPng(const QByteArray& png, qsizetype rawSize)
{
    std::vector<PngChunk> chunks;
    EXPECT_TRUE(png.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)));
    qsizetype at = 8;
    QByteArray stream;
    bool pixelsEnded = false;
    // A chunk takes 12 bytes besides its data: 4 of length, 4 of type and 4 of checksum. Fewer
    // than that cannot be a chunk, and the comparison of at with the size after the loop catches
    // such leftovers.
    while (at + 12 <= png.size()) {
        const auto* b = reinterpret_cast<const unsigned char*>(png.constData() + at);
        // Big-endian, so the bytes 0, 0, 1, 2 give 258. Each byte is widened before the shift, as
        // one of 128 or more moved 24 places would not fit an int.
        const quint32 length = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | b[3];
        if (at + 12 + qsizetype(length) > png.size()) {
            ADD_FAILURE() << "a chunk runs past the end";
            return chunks;
        }
        PngChunk chunk{png.mid(at + 4, 4), png.mid(at + 8, length)};
        const auto* c = b + 8 + length;
        const quint32 stored = (quint32(c[0]) << 24) | (quint32(c[1]) << 16) | (quint32(c[2]) << 8) | c[3];
        // The checksum covers the type and the data but not the length, hence the start at b + 4
        // and the 4 added to the length.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), b + 4, uInt(4 + length));
        EXPECT_EQ(stored, quint32(crc)) << chunk.type.toStdString();
        // Once pixel data has been seen, a chunk of another type closes the run, so IDAT, tEXt,
        // IDAT fails at the second IDAT.
        if (chunk.type == "IDAT") {
            EXPECT_FALSE(pixelsEnded) << "pixel chunks apart";
            stream += chunk.data;
        } else if (!stream.isEmpty()) {
            pixelsEnded = true;
        }
        at += 12 + qsizetype(length);
        chunks.push_back(std::move(chunk));
    }
    EXPECT_EQ(at, png.size());
    EXPECT_TRUE(!chunks.empty() && chunks.back().type == "IEND");

    // One byte more than expected: a stream too long by one then ends with a total of rawSize + 1
    // and fails the count, and a longer one does not reach Z_STREAM_END.
    QByteArray raw(rawSize + 1, '\0');
    z_stream zlib{};
    EXPECT_EQ(inflateInit(&zlib), Z_OK);
    zlib.next_in = reinterpret_cast<Bytef*>(stream.data());
    zlib.avail_in = uInt(stream.size());
    zlib.next_out = reinterpret_cast<Bytef*>(raw.data());
    zlib.avail_out = uInt(raw.size());
    // All the input and room for all the output are there, so a single call with Z_FINISH must do.
    // Z_STREAM_END also means that the stream's own checksum matched.
    EXPECT_EQ(inflate(&zlib, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(qsizetype(zlib.total_out), rawSize);
    EXPECT_EQ(zlib.avail_in, 0u) << "bytes after the deflate stream";
    inflateEnd(&zlib);
    return chunks;
}

std::vector<QByteArray> chunkTypes(const std::vector<PngChunk>& chunks)
{
    std::vector<QByteArray> types;
    for (const PngChunk& chunk : chunks)
        types.push_back(chunk.type);
    return types;
}

QByteArray vipsPng(const VImage& picture, int compression, int filter)
{
    VipsBlob* blob = picture.pngsave_buffer(VImage::option()->set("compression", compression)->set("filter", filter));
    size_t length = 0;
    const void* data = vips_blob_get(blob, &length);
    // Copies the bytes out, since the blob belongs to this function and its memory may go with the
    // unref below.
    QByteArray bytes(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(blob));
    return bytes;
}

// Shape and format are compared first, because libvips would otherwise spread a one-band picture
// over the bands of the other. The difference of two 8-bit pictures is signed, so a pixel too dark
// counts as much as one too bright. The interpretation is not compared.
bool samePixels(const VImage& a, const VImage& b)
{
    return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands()
        && a.format() == b.format() && (a - b).abs().max() == 0;
}

// Each band asks for its own seed and mean, so that the bands differ: with three bands the means
// are 128, 120 and 140. The cast at the end clips to 0 to 255.
VImage grain(int width, int height, int bands, double sigma)
{
    VImage picture = VImage::gaussnoise(
        width, height,
        VImage::option()->set("sigma", sigma)->set("mean", 128.0)->set("seed", TestPictures::grainSeed(0)));
    for (int band = 1; band < bands; ++band)
        picture = picture.bandjoin(VImage::gaussnoise(width, height,
                                                      VImage::option()
                                                          ->set("sigma", sigma)
                                                          ->set("mean", 100.0 + 20 * band)
                                                          ->set("seed", TestPictures::grainSeed(band))));
    return picture.cast(VIPS_FORMAT_UCHAR);
}

// Only relabels the picture; no pixel is converted. copy_memory() works the pixels out once, so
// the encoder and the later comparison read the same stored ones.
VImage asKind(const VImage& picture, VipsInterpretation kind)
{
    return picture.copy(VImage::option()->set("interpretation", kind)).copy_memory();
}

// Bands of grain, of one colour, of a soft gradient and of a small tile
// repeated (where string matching wins), taller than the strips the encoder
// sees, so that it changes its filter and its deflate strategy between
// strips and back.
VImage stripes(int width, int height)
{
    const VImage xy = VImage::xyz(width, height);
    // Rows 0 to 299 give 0, 300 to 599 give 1, and row 1200 starts again at 0. At a height of 2400
    // each kind comes twice.
    const VImage band = (xy.extract_band(1) / 300).cast(VIPS_FORMAT_INT) % 4;
    const VImage flat = VImage::black(width, height, VImage::option()->set("bands", 3))
                            .linear({1.0, 1.0, 1.0}, {200.0, 40.0, 90.0})
                            .cast(VIPS_FORMAT_UCHAR);
    const VImage soft = (xy.extract_band(0) * (100.0 / width) + xy.extract_band(1) * (60.0 / height) + 40)
                            .bandjoin_const({120.0, 180.0})
                            .cast(VIPS_FORMAT_UCHAR);
    // Dark marks on white in a tile, like the letters of a line of text.
    const VImage marks = (grain(17, 11, 1, 40) > 175).ifthenelse(30, 245).bandjoin_const({245.0, 245.0});
    // One tile more than fits, then cropped: at a width of 320, 18 whole tiles cover 306 pixels
    // and the 19th fills the rest.
    const VImage tiles = marks.replicate(width / 17 + 1, height / 11 + 1).crop(0, 0, width, height).cast(VIPS_FORMAT_UCHAR);
    const VImage picture = (band == 0).ifthenelse(
        grain(width, height, 3, 30), (band == 1).ifthenelse(flat, (band == 2).ifthenelse(soft, tiles)));
    return asKind(picture, VIPS_INTERPRETATION_sRGB);
}

// A sky: a soft gradient with a little noise, saved as JPEG.
void writeSky(const QString& file, int width, int height)
{
    const VImage xy = VImage::xyz(width, height);
    // Counted up at each call, so each colour asks for noise of its own instead of sharing one
    // grain.
    int field = 0;
    auto noise = [&] {
        return VImage::gaussnoise(
            width, height,
            VImage::option()->set("sigma", 2.0)->set("mean", 0.0)->set("seed", TestPictures::grainSeed(field++)));
    };
    const VImage sky = (xy.extract_band(1) * (60.0 / height) + 90 + noise())
                           .bandjoin(xy.extract_band(1) * (50.0 / height) + 140 + noise())
                           .bandjoin(xy.extract_band(0) * (-20.0 / width) + 230 + noise())
                           .cast(VIPS_FORMAT_UCHAR)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    sky.jpegsave(QFile::encodeName(file).constData(), VImage::option()->set("Q", 90));
}

// Windows of text on a gradient desktop, like a screenshot.
QImage drawnScreen(int width, int height)
{
    QImage screen(width, height, QImage::Format_RGB32);
    QPainter painter(&screen);
    QLinearGradient desk(0, 0, width, height);
    desk.setColorAt(0, QColor(40, 80, 160));
    desk.setColorAt(1, QColor(200, 90, 120));
    painter.fillRect(screen.rect(), desk);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    for (int window = 0; window < 3; ++window) {
        const QRect frame(30 + window * 120, 20 + window * 90, width / 2, height / 2);
        painter.fillRect(frame, QColor(250, 250, 250));
        painter.fillRect(QRect(frame.topLeft(), QSize(frame.width(), 28)), QColor(225, 225, 230));
        painter.setPen(Qt::black);
        for (int line = 0; line * 18 + 50 < frame.height(); ++line)
            painter.drawText(frame.x() + 12, frame.y() + 50 + line * 18,
                             QStringLiteral("Line %1 of a window, words and numbers 12345").arg(line));
    }
    painter.end();
    return screen;
}

// The size of the data before deflate, for 8-bit samples: each row is one filter byte and then its
// pixels. A picture of 301 by 203 with three bands takes 203 times 904, or 183512 bytes. The
// widening keeps large pictures from overflowing an int.
qsizetype rawSizeOf(const VImage& picture)
{
    return qsizetype(picture.height()) * (1 + qsizetype(picture.width()) * picture.bands());
}

} // namespace

class PhotoPng : public PhotrelFixture {};

TEST_F(PhotoPng, EveryRowComesBackAsItWas)
{
    struct Row {
        const char* name;
        VImage picture;
    };
    // The kinds cover one to four bands. The last three rows are the edges, where a PNG filter has
    // no left neighbour or no row above to predict from.
    const Row rows[] = {
        {"sRGB grain", asKind(grain(301, 203, 3, 20), VIPS_INTERPRETATION_sRGB)},
        {"sRGB with alpha", asKind(grain(97, 64, 4, 40), VIPS_INTERPRETATION_sRGB)},
        {"grey", asKind(grain(128, 77, 1, 12), VIPS_INTERPRETATION_B_W)},
        {"grey with alpha", asKind(grain(50, 51, 2, 12), VIPS_INTERPRETATION_B_W)},
        {"bands of grain, flat colour, gradient and tiles", stripes(320, 2400)},
        {"one pixel", asKind(grain(1, 1, 3, 20), VIPS_INTERPRETATION_sRGB)},
        {"one column", asKind(grain(1, 700, 3, 20), VIPS_INTERPRETATION_sRGB)},
        {"one row", asKind(grain(3000, 1, 3, 20), VIPS_INTERPRETATION_sRGB)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto leading = PhotoPngEncoder::leadingChunks(row.picture);
        ASSERT_TRUE(leading);
        const auto png = PhotoPngEncoder::encode(row.picture, *leading);
        ASSERT_TRUE(png);
        EXPECT_TRUE(png->startsWith(*leading));
        strictlyReadPng(*png, rawSizeOf(row.picture));
        const auto back = ImageLoad::stored(*png);
        ASSERT_TRUE(back);
        EXPECT_TRUE(samePixels(*back, row.picture));
        // A second reader agrees.
        const QImage seen = QImage::fromData(*png, "PNG");
        ASSERT_FALSE(seen.isNull());
        EXPECT_EQ(seen.size(), QSize(row.picture.width(), row.picture.height()));
    }
}

TEST_F(PhotoPng, AJpegPhotoIsWrittenThisWayAndAsSmallAsLibvipsCanAtItsBest)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 800, 600);
    const auto photo = ImageLoad::stored(path(QStringLiteral("grain.jpg")));
    ASSERT_TRUE(photo);
    const auto png = ImageEncoder::encode(*photo, ImageKind::png, 0.8);
    ASSERT_TRUE(png);
    const auto leading = PhotoPngEncoder::leadingChunks(*photo);
    ASSERT_TRUE(leading);
    EXPECT_TRUE(png->startsWith(*leading));
    // Together with the shared start this shows that ImageEncoder took this encoder for a JPEG
    // source, and that the same picture gives the same bytes twice.
    EXPECT_EQ(*png, PhotoPngEncoder::encode(*photo, *leading));
    strictlyReadPng(*png, rawSizeOf(*photo));
    const auto back = ImageLoad::stored(*png);
    ASSERT_TRUE(back);
    EXPECT_TRUE(samePixels(*back, *photo));

    // libvips's adaptive filters at its strongest level are the yardstick.
    const QByteArray best = vipsPng(*photo, 9, VIPS_FOREIGN_PNG_FILTER_ALL);
    // Up to two per cent over is allowed: against 500000 bytes, 510000 still pass.
    EXPECT_LE(double(png->size()), best.size() * 1.02) << png->size() << " vs " << best.size();
}

TEST_F(PhotoPng, ScreenshotsAndSkiesSavedAsJpegAreNoLargerThanTheUpFilterMadeThem)
{
    ASSERT_TRUE(drawnScreen(900, 600).save(path(QStringLiteral("screen.jpg")), "JPG", 90));
    writeSky(path(QStringLiteral("sky.jpg")), 900, 600);
    for (const char* name : {"screen.jpg", "sky.jpg"}) {
        SCOPED_TRACE(name);
        const auto picture = ImageLoad::stored(path(QString::fromLatin1(name)));
        ASSERT_TRUE(picture);
        const auto png = ImageEncoder::encode(*picture, ImageKind::png, 0.8);
        ASSERT_TRUE(png);
        strictlyReadPng(*png, rawSizeOf(*picture));
        const auto back = ImageLoad::stored(*png);
        ASSERT_TRUE(back);
        EXPECT_TRUE(samePixels(*back, *picture));
        // What photos were written with before. Run-length deflate after the
        // average filter alone would make the screenshot half as large
        // again, and the sky a third.
        const QByteArray before = vipsPng(*picture, 4, VIPS_FOREIGN_PNG_FILTER_UP);
        EXPECT_LE(png->size(), before.size()) << png->size() << " vs " << before.size();
    }
}

TEST_F(PhotoPng, TheChunksAheadOfThePixelsAreTheOnesLibvipsWrites)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 120, 80, 6);
    // Orientation 6 stands for a quarter turn, so the stored 120 by 80 comes out as 80 by 120, the
    // size read back at the end.
    const auto upright = ImageLoad::upright(path(QStringLiteral("trip.jpg")), 1000);
    ASSERT_TRUE(upright);
    // libvips counts resolution in pixels per millimetre, so 300 per inch is divided by 25.4,
    // which gives about 11.81.
    const VImage picture = ImageMetadata::withDetails(
        upright->copy(VImage::option()->set("xres", 300 / 25.4)->set("yres", 300 / 25.4)));

    const auto png = ImageEncoder::encode(picture, ImageKind::png, 0.8);
    ASSERT_TRUE(png);
    const auto ours = strictlyReadPng(*png, rawSizeOf(picture));
    // Compression and filter affect only the pixel data, so their values here have no bearing on
    // the chunks being compared.
    const auto theirs = strictlyReadPng(vipsPng(picture, 4, VIPS_FOREIGN_PNG_FILTER_UP), rawSizeOf(picture));
    std::vector<PngChunk> oursAhead;
    std::vector<PngChunk> theirsAhead;
    for (const auto& [all, ahead] : {std::pair{&ours, &oursAhead}, std::pair{&theirs, &theirsAhead}}) {
        for (const PngChunk& chunk : *all) {
            if (chunk.type == "IDAT")
                break;
            ahead->push_back(chunk);
        }
    }
    // Has to hold before going on, as the loop below uses the index of one list in the other.
    ASSERT_EQ(chunkTypes(oursAhead), chunkTypes(theirsAhead));
    for (size_t i = 0; i < oursAhead.size(); ++i)
        EXPECT_EQ(oursAhead[i].data, theirsAhead[i].data) << oursAhead[i].type.toStdString();
    const auto types = chunkTypes(ours);
    for (const char* kept : {"iCCP", "eXIf", "pHYs"})
        EXPECT_NE(std::find(types.begin(), types.end(), QByteArray(kept)), types.end()) << kept;
    // Nothing but the end after the pixels, and one EXIF only.
    EXPECT_EQ(types[types.size() - 2], "IDAT");
    EXPECT_EQ(std::count(types.begin(), types.end(), QByteArray("eXIf")), 1);

    // libvips reads from this memory without copying it, so png has to outlive back.
    const VImage back = VImage::new_from_buffer(png->constData(), size_t(png->size()), "");
    EXPECT_EQ(TestPictures::blob(back, VIPS_META_ICC_NAME), TestPictures::p3Profile());
    // The pixels are already turned, so the tag must say 1, or a viewer would turn them again.
    EXPECT_EQ(TestPictures::orientation(back), 1);
    EXPECT_TRUE(TestPictures::hasFieldStartingWith(back, QStringLiteral("exif-ifd3-GPS")));
    EXPECT_EQ(TestPictures::text(back, "exif-ifd0-Make").section(u' ', 0, 0), u"TestCamera");
    EXPECT_EQ(back.width(), 80);
    EXPECT_EQ(back.height(), 120);
    // PNG stores whole pixels per metre: 11811 reads back as about 299.9994 per inch, hence the
    // tolerance.
    EXPECT_NEAR(back.xres() * 25.4, 300, 0.5);
    EXPECT_TRUE(samePixels(back.extract_band(0, VImage::option()->set("n", 3)), picture));
}

TEST_F(PhotoPng, OtherKindsOfPictureAreLeftToLibvips)
{
    TestPictures::sixteenBitPng(path(QStringLiteral("deep.png")), 40, 30);
    const auto deep = ImageLoad::stored(path(QStringLiteral("deep.png")));
    ASSERT_TRUE(deep);
    const VImage cmyk = asKind(grain(20, 20, 4, 20), VIPS_INTERPRETATION_CMYK);
    const VImage floats = asKind(grain(20, 20, 3, 20).cast(VIPS_FORMAT_FLOAT), VIPS_INTERPRETATION_sRGB);
    const VImage fiveBands = asKind(grain(20, 20, 5, 20), VIPS_INTERPRETATION_MULTIBAND);
    // Each is turned down on a different point: 16-bit samples, the CMYK interpretation, float
    // samples and five bands. CMYK has four 8-bit bands just like sRGB with alpha, so only its
    // interpretation tells them apart.
    for (const VImage& picture : {*deep, cmyk, floats, fiveBands})
        EXPECT_FALSE(PhotoPngEncoder::leadingChunks(picture));

    // Taken for a photo, a deep picture still comes out whole and deep.
    VImage deepPhoto = deep->copy();
    // The loader's name marks the picture as read from a JPEG. It is set on a copy, so deep keeps
    // its own and can serve as the reference.
    deepPhoto.set(VIPS_META_LOADER, "jpegload");
    const auto png = ImageEncoder::encode(deepPhoto, ImageKind::png, 0.8);
    ASSERT_TRUE(png);
    const auto back = ImageLoad::stored(*png);
    ASSERT_TRUE(back);
    EXPECT_TRUE(samePixels(*back, *deep));
}

TEST_F(PhotoPng, PixelsThatCannotBeReadGiveNothing)
{
    TestPictures::noisyPhoto(path(QStringLiteral("whole.png")), 300, 200);
    QByteArray damaged = TestPictures::bytes(path(QStringLiteral("whole.png")));
    // The chunks still run to the end, but the middle of the pixel data is
    // gone: the header reads well; the damage shows only while the pixels stream.
    const qsizetype middle = damaged.size() / 2;
    // As many zeros go in as bytes come out, so the chunk lengths still add up.
    damaged.replace(middle, 4096, QByteArray(4096, '\0'));
    QFile damagedFile(path(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damagedFile.open(QIODevice::WriteOnly));
    damagedFile.write(damaged);
    damagedFile.close();
    // Streamed access puts off decoding until encode() pulls the pixels, so the load itself still
    // succeeds.
    const auto picture = ImageLoad::stored(path(QStringLiteral("damaged.png")), ImageLoad::Access::streamed);
    ASSERT_TRUE(picture);
    const auto leading = PhotoPngEncoder::leadingChunks(*picture);
    ASSERT_TRUE(leading);
    // A failure half-way must give nothing at all, not a PNG that is cut short.
    EXPECT_FALSE(PhotoPngEncoder::encode(*picture, *leading));
}
