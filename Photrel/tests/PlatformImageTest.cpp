#include "PhotrelFixture.h"

#include <QFile>
#include <QFileInfo>

#include "Platform/Image/ByteWindow.h"
#include "Platform/Image/ImageBridge.h"
#include "Platform/Image/ImageEnd.h"
#include "Platform/Image/ImageEncoder.h"
#include "Platform/Image/ImageLoad.h"
#include "Platform/Image/ImageMetadata.h"
#include "Platform/Image/ImagePixels.h"
#include "Platform/Image/DescriptorSource.h"

using namespace Platform;
using vips::VImage;

class PlatformImage : public PhotrelFixture {
protected:
    // A file of these bytes in the test's folder, by its path.
    QString written(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(bytes), bytes.size());
        return file;
    }

    // How damaged or whole files of a format should read.
    struct CutRow {
        const char* name;
        QByteArray bytes;
        bool readable;
    };
};

TEST_F(PlatformImage, HeaderReadsSizeOrientationAndAlpha)
{
    TestPictures::photoWithDetails(path(QStringLiteral("turned.jpg")), 60, 40, 6);
    TestPictures::transparentPng(path(QStringLiteral("disc.png")), 32);
    const auto turned = ImageLoad::header(path(QStringLiteral("turned.jpg")));
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width, 60);
    EXPECT_EQ(turned->height, 40);
    EXPECT_EQ(turned->orientation, 6);
    EXPECT_EQ(turned->uprightWidth(), 40);
    EXPECT_EQ(turned->uprightHeight(), 60);
    EXPECT_FALSE(turned->hasAlpha);
    const auto disc = ImageLoad::header(path(QStringLiteral("disc.png")));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->hasAlpha);
    EXPECT_EQ(disc->bands, 4);
}

TEST_F(PlatformImage, OrientationsOutsideOneToEightReadAsOne)
{
    for (int stored : {0, 9, 300}) {
        SCOPED_TRACE(stored);
        const QString file = path(QStringLiteral("odd-%1.jpg").arg(stored));
        TestPictures::photoWithRawOrientation(file, 60, 40, stored);
        const auto header = ImageLoad::header(file);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->orientation, 1);
        EXPECT_EQ(header->uprightWidth(), 60);
        const auto upright = ImageLoad::upright(file, 1000);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->width(), 60);
        EXPECT_EQ(upright->height(), 40);
    }
}

TEST_F(PlatformImage, WhatIsNotAWholePictureGivesNothing)
{
    TestPictures::text(path(QStringLiteral("note.jpg")));
    TestPictures::empty(path(QStringLiteral("empty.png")));
    TestPictures::truncatedJpeg(path(QStringLiteral("cut.jpg")));
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    for (const char* name : {"note.jpg", "empty.png", "folder.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ImageLoad::header(path(QString::fromLatin1(name))));
        EXPECT_FALSE(ImageLoad::upright(path(QString::fromLatin1(name)), 100));
    }
    // A truncated file has a header but no whole picture.
    EXPECT_TRUE(ImageLoad::header(path(QStringLiteral("cut.jpg"))));
    EXPECT_FALSE(ImageLoad::stored(path(QStringLiteral("cut.jpg"))));
    EXPECT_FALSE(ImageLoad::upright(path(QStringLiteral("cut.jpg")), 100));
    EXPECT_FALSE(ImageLoad::upright(path(QStringLiteral("cut.jpg")), 300));
}

TEST_F(PlatformImage, APictureOverThePixelLimitIsRefusedBeforeDecoding)
{
    TestPictures::hugePngHeader(path(QStringLiteral("bomb.png")), 50000, 50000);
    TestPictures::hugePngHeader(path(QStringLiteral("fine.png")), 4000, 3000);
    EXPECT_FALSE(ImageLoad::header(path(QStringLiteral("bomb.png"))));
    EXPECT_FALSE(ImageLoad::upright(path(QStringLiteral("bomb.png")), 100));
    const auto fine = ImageLoad::header(path(QStringLiteral("fine.png")));
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->width, 4000);
}

TEST_F(PlatformImage, NamesWithBracketsOpen)
{
    // libvips would read "[1]" at the end of a name as load options.
    TestPictures::noisyPhoto(path(QStringLiteral("photo[1].jpg")), 40, 30);
    const auto upright = ImageLoad::upright(path(QStringLiteral("photo[1].jpg")), 20);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->width(), 20);
    EXPECT_EQ(upright->height(), 15);
}

TEST_F(PlatformImage, UprightTurnsAndShrinksButNeverEnlarges)
{
    TestPictures::photoWithDetails(path(QStringLiteral("turned.jpg")), 80, 40, 6);
    const auto small = ImageLoad::upright(path(QStringLiteral("turned.jpg")), 20);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width(), 10);
    EXPECT_EQ(small->height(), 20);
    const auto full = ImageLoad::upright(path(QStringLiteral("turned.jpg")), 500);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width(), 40);
    EXPECT_EQ(full->height(), 80);
    // Red was the stored top-left quarter; a quarter turn clockwise puts it top right.
    const auto topRight = TestPictures::pixel(*full, 35, 5);
    const auto topLeft = TestPictures::pixel(*full, 5, 5);
    EXPECT_GT(topRight[0], 150);
    EXPECT_LT(topLeft[0], 150);
}

TEST_F(PlatformImage, EncoderWritesEveryKindAndClampsQuality)
{
    const auto noise = [](int field) {
        return VImage::gaussnoise(64, 48, VImage::option()->set("seed", TestPictures::grainSeed(field)))
            .cast(VIPS_FORMAT_UCHAR);
    };
    const VImage picture = noise(0).bandjoin({noise(1), noise(2)}).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    struct Row {
        ImageKind kind;
        const char* loader;
    };
    const Row rows[] = {{ImageKind::jpeg, "jpegload"}, {ImageKind::png, "pngload"}, {ImageKind::webp, "webpload"},
                        {ImageKind::heic, "heifload"}, {ImageKind::avif, "heifload"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.loader);
        EXPECT_TRUE(ImageEncoder::canWrite(row.kind));
        const auto bytes = ImageEncoder::encode(picture, row.kind, 0.7);
        ASSERT_TRUE(bytes);
        const VImage back = VImage::new_from_buffer(bytes->constData(), size_t(bytes->size()), "");
        EXPECT_TRUE(TestPictures::text(back, VIPS_META_LOADER).startsWith(QString::fromLatin1(row.loader)));
        EXPECT_EQ(back.width(), 64);
    }
    // Quality below the floor encodes at the floor, above the top at the top.
    EXPECT_EQ(ImageEncoder::encode(picture, ImageKind::jpeg, 0.0), ImageEncoder::encode(picture, ImageKind::jpeg, 0.01));
    EXPECT_EQ(ImageEncoder::encode(picture, ImageKind::jpeg, 1.5), ImageEncoder::encode(picture, ImageKind::jpeg, 1.0));
    EXPECT_LT(ImageEncoder::encode(picture, ImageKind::jpeg, 0.3)->size(), ImageEncoder::encode(picture, ImageKind::jpeg, 0.9)->size());
    // PNG is lossless: quality changes nothing.
    EXPECT_EQ(ImageEncoder::encode(picture, ImageKind::png, 0.1), ImageEncoder::encode(picture, ImageKind::png, 0.9));
}

TEST_F(PlatformImage, WithoutDetailsKeepsOnlyTheColourProfile)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 40, 30, 6);
    const VImage source = TestPictures::load(path(QStringLiteral("trip.jpg")));
    ASSERT_TRUE(TestPictures::hasFieldStartingWith(source, QStringLiteral("exif-ifd3-")));
    const auto bytes = ImageEncoder::encode(ImageMetadata::withoutDetails(source.autorot()), ImageKind::jpeg, 0.9);
    ASSERT_TRUE(bytes);
    const VImage back = VImage::new_from_buffer(bytes->constData(), size_t(bytes->size()), "");
    EXPECT_FALSE(TestPictures::hasFieldStartingWith(back, QStringLiteral("exif-ifd3-")));
    EXPECT_TRUE(TestPictures::text(back, "exif-ifd0-Make").isEmpty());
    EXPECT_EQ(TestPictures::orientation(back), 1);
    EXPECT_EQ(TestPictures::blob(back, VIPS_META_ICC_NAME), TestPictures::p3Profile());
}

TEST_F(PlatformImage, WithDetailsKeepsCameraAndPlaceButSetsOrientationAndSize)
{
    TestPictures::photoWithDetails(path(QStringLiteral("trip.jpg")), 40, 30, 6);
    const VImage source = TestPictures::load(path(QStringLiteral("trip.jpg")));
    const auto smaller = ImagePixels::resized(source.autorot(), 15, 20);
    ASSERT_TRUE(smaller);
    const auto bytes = ImageEncoder::encode(ImageMetadata::withDetails(*smaller), ImageKind::jpeg, 0.9);
    ASSERT_TRUE(bytes);
    const VImage back = VImage::new_from_buffer(bytes->constData(), size_t(bytes->size()), "");
    EXPECT_TRUE(TestPictures::text(back, "exif-ifd0-Make").startsWith(u"TestCamera"));
    EXPECT_TRUE(TestPictures::text(back, "exif-ifd3-GPSLatitude").startsWith(u"52/1 31/1 12/1"));
    EXPECT_EQ(TestPictures::orientation(back), 1);
    EXPECT_TRUE(TestPictures::text(back, "exif-ifd2-PixelXDimension").startsWith(u"15"));
    EXPECT_TRUE(TestPictures::text(back, "exif-ifd2-PixelYDimension").startsWith(u"20"));
    EXPECT_EQ(TestPictures::blob(back, VIPS_META_ICC_NAME), TestPictures::p3Profile());
}

TEST_F(PlatformImage, ResizedGivesExactlyTheSizeAskedFor)
{
    const VImage picture = VImage::black(1000, 750, VImage::option()->set("bands", 3)) + 100;
    const QList<QSize> sizes = {{333, 333}, {1, 1}, {999, 749}, {2400, 1600}, {7, 500}, {1280, 720}};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const auto scaled = ImagePixels::resized(picture.cast(VIPS_FORMAT_UCHAR), size.width(), size.height());
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled->width(), size.width());
        EXPECT_EQ(scaled->height(), size.height());
        EXPECT_EQ(scaled->format(), VIPS_FORMAT_UCHAR);
    }
    EXPECT_FALSE(ImagePixels::resized(picture, 0, 10));
}

TEST_F(PlatformImage, SixteenBitPicturesComeDownToEightBitsWithTheirAlpha)
{
    TestPictures::sixteenBitPng(path(QStringLiteral("deep.png")), 40, 20);
    const auto stored = ImageLoad::stored(path(QStringLiteral("deep.png")));
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->format(), VIPS_FORMAT_USHORT);
    const auto eight = ImagePixels::srgb8(*stored);
    ASSERT_TRUE(eight);
    EXPECT_EQ(eight->format(), VIPS_FORMAT_UCHAR);
    EXPECT_EQ(TestPictures::pixel(*eight, 5, 5)[3], 0);
    EXPECT_EQ(TestPictures::pixel(*eight, 35, 5)[3], 255);
    const auto white = ImagePixels::ontoWhite(*stored);
    ASSERT_TRUE(white);
    EXPECT_FALSE(white->has_alpha());
    EXPECT_EQ(TestPictures::pixel(*white, 5, 5), (std::vector<double>{255, 255, 255}));
}

TEST_F(PlatformImage, BridgeRoundTripsPixels)
{
    QImage image(6, 4, QImage::Format_RGBA8888);
    image.fill(QColor(10, 20, 30, 40));
    image.setPixelColor(5, 3, QColor(200, 100, 50, 255));
    const auto picture = ImageBridge::fromQImage(image);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->bands(), 4);
    EXPECT_EQ(TestPictures::pixel(*picture, 5, 3), (std::vector<double>{200, 100, 50, 255}));
    const auto back = ImageBridge::toQImage(*picture);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixelColor(0, 0), QColor(10, 20, 30, 40));
    EXPECT_EQ(back->pixelColor(5, 3), QColor(200, 100, 50, 255));
    // Three bands come across opaque.
    const auto opaque = ImageBridge::toQImage((VImage::black(3, 3, VImage::option()->set("bands", 3)) + 7).cast(VIPS_FORMAT_UCHAR));
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->pixelColor(1, 1), QColor(7, 7, 7, 255));
}

TEST_F(PlatformImage, AJpegMustRunToItsEndMarker)
{
    TestPictures::noisyPhoto(path(QStringLiteral("whole.jpg")), 300, 200);
    const QByteArray whole = TestPictures::bytes(path(QStringLiteral("whole.jpg")));
    const VImage picture = TestPictures::load(path(QStringLiteral("whole.jpg")));
    void* buffer = nullptr;
    size_t length = 0;
    picture.write_to_buffer(".jpg", &buffer, &length, VImage::option()->set("interlace", true));
    const QByteArray progressive(static_cast<const char*>(buffer), qsizetype(length));
    g_free(buffer);

    const CutRow rows[] = {
        {"whole", whole, true},
        {"progressive", progressive, true},
        // A motion photo carries its movie after the picture's end marker.
        {"with a trailer", whole + QByteArray(5000, '\x42'), true},
        {"cut in the header", whole.left(40), false},
        {"cut in the data", whole.left(whole.size() / 2), false},
        {"cut before the end marker", whole.left(whole.size() - 2), false},
        {"progressive cut between scans", progressive.left(progressive.size() * 2 / 3), false},
    };
    for (const CutRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = written(QString::fromLatin1(row.name) + QStringLiteral(".jpg"), row.bytes);
        for (int attempt = 0; attempt < 5; ++attempt) {
            EXPECT_EQ(ImageLoad::stored(file).has_value(), row.readable);
            EXPECT_EQ(ImageLoad::upright(file, 100).has_value(), row.readable);
        }
    }
}

TEST_F(PlatformImage, APngMustRunToItsEndChunk)
{
    // A streamed read of a cut-off PNG used to end without an error now and
    // then, so a conversion could write a half-grey copy of it.
    TestPictures::noisyPhoto(path(QStringLiteral("whole.png")), 300, 200);
    const QByteArray whole = TestPictures::bytes(path(QStringLiteral("whole.png")));
    const CutRow rows[] = {
        {"whole", whole, true},
        {"with a trailer", whole + QByteArray(5000, '\x42'), true},
        {"cut in the header", whole.left(20), false},
        {"cut in the data", whole.left(whole.size() / 2), false},
        {"cut inside the end chunk", whole.left(whole.size() - 4), false},
        {"without its end chunk", whole.left(whole.size() - 12), false},
    };
    for (const CutRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = written(QString::fromLatin1(row.name) + QStringLiteral(".png"), row.bytes);
        for (int attempt = 0; attempt < 5; ++attempt) {
            EXPECT_EQ(ImageLoad::stored(file).has_value(), row.readable);
            EXPECT_EQ(ImageLoad::stored(file, ImageLoad::Access::streamed).has_value(), row.readable);
            EXPECT_EQ(ImageLoad::upright(file, 100, ImageLoad::Access::streamed).has_value(), row.readable);
            EXPECT_EQ(ImageLoad::stored(row.bytes).has_value(), row.readable);
        }
    }
}

TEST_F(PlatformImage, TheEndWalksAnswerTheSameThroughAnyWindowOfTheFile)
{
    // Files are walked a window at a time: markers, chunk heads and stuffed
    // bytes that straddle a window's edge must read as they do in memory.
    TestPictures::noisyPhoto(path(QStringLiteral("wide.jpg")), 640, 480);
    TestPictures::noisyPhoto(path(QStringLiteral("wide.png")), 640, 480);
    const QByteArray jpeg = TestPictures::bytes(path(QStringLiteral("wide.jpg")));
    const QByteArray png = TestPictures::bytes(path(QStringLiteral("wide.png")));
    ASSERT_GT(png.size(), 3 * ByteWindow::defaultSpan);
    struct Row {
        const char* name;
        QByteArray bytes;
        bool (*walk)(ByteWindow&);
        bool whole;
    };
    const Row rows[] = {
        {"jpeg whole", jpeg, &ImageEnd::jpeg, true},
        {"jpeg with a trailer", jpeg + QByteArray(70000, '\xFF'), &ImageEnd::jpeg, true},
        {"jpeg cut in the data", jpeg.left(jpeg.size() * 3 / 5), &ImageEnd::jpeg, false},
        {"jpeg cut between 0xFF and its marker", jpeg.left(jpeg.size() - 1), &ImageEnd::jpeg, false},
        {"png whole", png, &ImageEnd::png, true},
        {"png with a trailer", png + QByteArray(70000, '\x42'), &ImageEnd::png, true},
        {"png cut in the data", png.left(png.size() * 3 / 5), &ImageEnd::png, false},
        {"png cut inside the end chunk", png.left(png.size() - 4), &ImageEnd::png, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ByteWindow memory{QByteArrayView(row.bytes)};
        EXPECT_EQ(row.walk(memory), row.whole);
        QFile file(written(QStringLiteral("walked"), row.bytes));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        for (const qint64 span : {qint64(7), qint64(61), qint64(4096), ByteWindow::defaultSpan}) {
            SCOPED_TRACE(span);
            ByteWindow window(file, span);
            EXPECT_EQ(row.walk(window), row.whole);
        }
    }
}

TEST_F(PlatformImage, AByteWindowGivesWhatItIsAskedForOrNothing)
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char(i % 251));
    QFile file(written(QStringLiteral("counted"), bytes));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    ByteWindow window(file, 16);
    EXPECT_EQ(window.size(), 1000);
    // More than a span when asked for it, fewer only at the end.
    const QByteArrayView wide = window.from(10, 40);
    ASSERT_GE(wide.size(), 40);
    EXPECT_EQ(wide.first(40), QByteArrayView(bytes).sliced(10, 40));
    EXPECT_EQ(window.from(990, 40), QByteArrayView(bytes).sliced(990));
    EXPECT_EQ(window.at(999), 999 % 251);
    EXPECT_EQ(window.at(260), 260 % 251);
    EXPECT_TRUE(window.from(1000).isEmpty());
    EXPECT_TRUE(window.from(-1).isEmpty());
    EXPECT_EQ(window.at(1000), -1);
    // A file that shrank after it was opened reads as nothing where it ended.
    ASSERT_TRUE(QFile::resize(file.fileName(), 500));
    EXPECT_EQ(window.from(600, 8).size(), 0);
}

TEST_F(PlatformImage, EncodedBytesAreThoseLibvipsWritesToItsOwnBuffer)
{
    // The encoders write through a target of ours a few kilobytes at a time;
    // every piece has to arrive, in order. Pictures large enough for many.
    TestPictures::noisyPhoto(path(QStringLiteral("grain.png")), 640, 480);
    const VImage drawing = TestPictures::load(path(QStringLiteral("grain.png")));
    const auto own = [](const VImage& picture, const char* suffix, vips::VOption* options) {
        void* buffer = nullptr;
        size_t length = 0;
        picture.write_to_buffer(suffix, &buffer, &length, options);
        const QByteArray bytes(static_cast<const char*>(buffer), qsizetype(length));
        g_free(buffer);
        return bytes;
    };
    struct Row {
        const char* name;
        ImageKind kind;
        QByteArray expected;
    };
    const Row rows[] = {
        {"jpeg", ImageKind::jpeg,
         own(drawing, ".jpg",
             VImage::option()->set("Q", 88)->set("optimize_coding", true)->set("subsample_mode",
                                                                               VIPS_FOREIGN_SUBSAMPLE_ON))},
        {"png", ImageKind::png, own(drawing, ".png", VImage::option()->set("compression", 6))},
        {"webp", ImageKind::webp, own(drawing, ".webp", VImage::option()->set("Q", 88)->set("effort", 4))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_GT(row.expected.size(), 64 * 1024);
        const auto bytes = ImageEncoder::encode(drawing, row.kind, 0.88);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), row.expected.size());
        EXPECT_TRUE(*bytes == row.expected);
    }
}

TEST_F(PlatformImage, PicturesLargerThanTheReadAheadDecodeAsLibvipsReadsThemItself)
{
    TestPictures::noisyPhoto(path(QStringLiteral("big.png")), 640, 480);
    TestPictures::noisyPhoto(path(QStringLiteral("big.jpg")), 1200, 900, 98);
    for (const char* name : {"big.png", "big.jpg"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        ASSERT_GT(QFileInfo(file).size(), DescriptorSource::readAhead);
        const VImage own = TestPictures::load(file);
        for (const auto access : {ImageLoad::Access::whole, ImageLoad::Access::streamed}) {
            const auto read = ImageLoad::stored(file, access);
            ASSERT_TRUE(read);
            ASSERT_EQ(read->width(), own.width());
            EXPECT_EQ((*read - own).abs().max(), 0);
        }
    }
}

TEST_F(PlatformImage, AStreamedPictureHasTheSamePixelsAsAWholeOne)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 320, 240);
    TestPictures::noisyPhoto(path(QStringLiteral("grain.png")), 320, 240);
    TestPictures::photoWithDetails(path(QStringLiteral("turned.jpg")), 60, 40, 6);
    const auto same = [](const VImage& a, const VImage& b) {
        return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands()
            && (a - b).abs().max() == 0;
    };
    for (const char* name : {"grain.jpg", "grain.png", "turned.jpg"}) {
        SCOPED_TRACE(name);
        const QString file = path(QString::fromLatin1(name));
        const auto whole = ImageLoad::upright(file, 200);
        const auto streamed = ImageLoad::upright(file, 200, ImageLoad::Access::streamed);
        ASSERT_TRUE(whole && streamed);
        EXPECT_TRUE(same(*whole, streamed->copy_memory()));
        const auto storedWhole = ImageLoad::stored(file);
        const auto storedStreamed = ImageLoad::stored(file, ImageLoad::Access::streamed);
        ASSERT_TRUE(storedWhole && storedStreamed);
        EXPECT_TRUE(same(*storedWhole, storedStreamed->copy_memory()));
    }
    // Turning needs the whole picture: the turned one still comes upright.
    const auto turned = ImageLoad::upright(path(QStringLiteral("turned.jpg")), 500, ImageLoad::Access::streamed);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->width(), 40);
    EXPECT_EQ(turned->height(), 60);
}

// Shrinking goes through libvips's resize rather than its thumbnail
// operation, for speed; the pixels and sizes must stay those the thumbnail
// operation gives, alpha premultiplied around the resampling included.
TEST_F(PlatformImage, ScalingGivesTheThumbnailOperationsPixels)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.png")), 1001, 777);
    // A JPEG shrunk by less than half is decoded at full size, like the
    // reference below; a larger shrink happens while it loads.
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 1001, 777);
    // Noise in every band, alpha included, so resampling without
    // premultiplying would change pixels all over.
    const auto band = [](double mean, int field) {
        return VImage::gaussnoise(
            321, 203,
            VImage::option()->set("mean", mean)->set("sigma", 90.0)->set("seed", TestPictures::grainSeed(field)));
    };
    const VImage veil =
        band(128, 0).bandjoin(band(100, 1)).bandjoin(band(150, 2)).bandjoin(band(128, 3)).cast(VIPS_FORMAT_UCHAR);
    ASSERT_EQ(veil.bands(), 4);
    veil
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .pngsave(QFile::encodeName(path(QStringLiteral("veil.png"))).constData());
    VImage::new_from_file(QFile::encodeName(path(QStringLiteral("grain.png"))).constData())
        .colourspace(VIPS_INTERPRETATION_B_W)
        .pngsave(QFile::encodeName(path(QStringLiteral("grey.png"))).constData());

    const auto same = [](const VImage& a, const VImage& b) {
        return a.width() == b.width() && a.height() == b.height() && a.bands() == b.bands()
            && a.format() == b.format() && (a.cast(VIPS_FORMAT_INT) - b.cast(VIPS_FORMAT_INT)).abs().max() == 0;
    };
    struct Case {
        const char* name;
        std::vector<int> sides;
    };
    const std::vector<Case> cases = {{"grain.png", {640, 200, 97, 5000}},
                                     {"grain.jpg", {640, 5000}},
                                     {"veil.png", {200, 97, 5000}},
                                     {"grey.png", {640, 97}}};
    for (const Case& each : cases) {
        const QString file = path(QString::fromLatin1(each.name));
        const VImage original = VImage::new_from_file(QFile::encodeName(file).constData()).copy_memory();
        for (int side : each.sides) {
            SCOPED_TRACE(std::string(each.name) + " to " + std::to_string(side));
            // libvips's vertical resampling may round a level differently
            // on a top-to-bottom read than on a random one: the thumbnail
            // operation's answer for either read counts.
            const auto thumbnail = [&](VipsAccess access) {
                return VImage::new_from_file(QFile::encodeName(file).constData(),
                                             VImage::option()->set("access", access))
                    .thumbnail_image(side, VImage::option()->set("height", side)->set("size", VIPS_SIZE_DOWN))
                    .copy_memory();
            };
            const VImage topDown = thumbnail(VIPS_ACCESS_SEQUENTIAL);
            const VImage random = thumbnail(VIPS_ACCESS_RANDOM);
            for (auto access : {ImageLoad::Access::whole, ImageLoad::Access::streamed}) {
                const auto upright = ImageLoad::upright(file, side, access);
                ASSERT_TRUE(upright);
                EXPECT_TRUE(same(*upright, topDown) || same(*upright, random));
            }
        }
        for (const QSize& size : {QSize(500, 500), QSize(77, 301), QSize(160, 120)}) {
            SCOPED_TRACE(std::string(each.name) + " to exactly " + std::to_string(size.width()) + "x"
                         + std::to_string(size.height()));
            const VImage expected = original.thumbnail_image(size.width(), VImage::option()
                                                                               ->set("height", size.height())
                                                                               ->set("size", VIPS_SIZE_FORCE)
                                                                               ->set("no_rotate", true));
            const auto resized = ImagePixels::resized(original, size.width(), size.height());
            ASSERT_TRUE(resized);
            EXPECT_TRUE(same(*resized, expected));
        }
    }
}

TEST_F(PlatformImage, APngOfAPhotoIsFilteredAndOfADrawingIsNot)
{
    TestPictures::noisyPhoto(path(QStringLiteral("grain.jpg")), 400, 300);
    TestPictures::discOnPlain(path(QStringLiteral("disc.jpg")), 400, 300);
    const auto photo = ImageLoad::stored(path(QStringLiteral("grain.jpg")));
    ASSERT_TRUE(photo);
    // The same pixels without the mark of the loader they came from.
    VImage drawn = photo->copy();
    drawn.remove(VIPS_META_LOADER);

    const auto fromPhoto = ImageEncoder::encode(*photo, ImageKind::png, 1.0);
    const auto fromDrawing = ImageEncoder::encode(drawn, ImageKind::png, 1.0);
    ASSERT_TRUE(fromPhoto && fromDrawing);
    EXPECT_LT(fromPhoto->size(), fromDrawing->size() * 0.97);
    // Lossless either way.
    const auto back = ImageLoad::stored(*fromPhoto);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back - *photo).abs().max(), 0);

    // A drawing is written unfiltered at level 6, which suits flat colour.
    VipsBlob* plain = drawn.pngsave_buffer(VImage::option()->set("compression", 6));
    size_t length = 0;
    const void* data = vips_blob_get(plain, &length);
    const QByteArray expected(static_cast<const char*>(data), qsizetype(length));
    vips_area_unref(VIPS_AREA(plain));
    EXPECT_EQ(*fromDrawing, expected);
}
