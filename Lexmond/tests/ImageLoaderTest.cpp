#include "PictureFiles.h"

#include "Lexmond/Engine/ImageLoader.h"
#include "Lexmond/Engine/PlainPng.h"

#include "QtPrinting.h"
#include "TestSupport/BoundedRun.h"
#include "TestSupport/DamagedPictures.h"
#include "TestSupport/SwapOnOpen.h"
#include "TestSupport/TooShortPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

using Lexmond::ImageLoader;
using Lexmond::PlainPng;
using namespace std::chrono_literals;

namespace {

class ImageLoaderTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

    // 120 x 60, white, with a red square in its top-left corner.
    static QImage marked()
    {
        QImage picture(120, 60, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 20, 20, Qt::red);
        painter.end();
        return picture;
    }

    static bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

private:
    QTemporaryDir m_folder;
};

TEST_F(ImageLoaderTest, orientedPhotosComeOutUpright)
{
    for (int orientation : {1, 3, 6, 8}) {
        SCOPED_TRACE(orientation);
        const QString file = path(QStringLiteral("photo-%1.jpg").arg(orientation));
        ASSERT_TRUE(PictureFiles::saveOriented(marked(), orientation, file));
        const std::optional<QImage> picture = ImageLoader::load(file);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->size(), QSize(120, 60));
        EXPECT_TRUE(isRed(picture->pixelColor(8, 8)));
        EXPECT_FALSE(isRed(picture->pixelColor(111, 51)));
    }
}

TEST_F(ImageLoaderTest, longSidesAreBroughtDownTo6000)
{
    QImage wide(7000, 70, QImage::Format_Grayscale8);
    wide.fill(128);
    ASSERT_TRUE(wide.save(path(QStringLiteral("wide.png"))));
    const std::optional<QImage> picture = ImageLoader::load(path(QStringLiteral("wide.png")));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width(), 6000);
    EXPECT_EQ(picture->height(), 60);
    // Grey comes out as 8-bit RGB.
    EXPECT_EQ(picture->format(), QImage::Format_RGB888);
}

TEST_F(ImageLoaderTest, smallPicturesKeepTheirSizeAndAlpha)
{
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(QColor(0, 0, 255, 100));
    ASSERT_TRUE(clear.save(path(QStringLiteral("clear.png"))));
    const std::optional<QImage> picture = ImageLoader::load(path(QStringLiteral("clear.png")));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(40, 30));
    EXPECT_TRUE(picture->hasAlphaChannel());
    EXPECT_NEAR(picture->pixelColor(5, 5).alpha(), 100, 1);
    EXPECT_NEAR(picture->pixelColor(5, 5).blue(), 255, 1);
}

TEST_F(ImageLoaderTest, picturesOverTheLimitAreRefusedUnread)
{
    // 20,001 x 10,000 pixels claimed by a header with nothing behind it.
    QFile file(path(QStringLiteral("huge.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PictureFiles::claimedPng(20'001, 10'000));
    file.close();
    ImageLoader::Failure failure = ImageLoader::Failure::unreadable;
    EXPECT_FALSE(ImageLoader::load(path(QStringLiteral("huge.png")), &failure).has_value());
    EXPECT_EQ(failure, ImageLoader::Failure::tooLarge);

    failure = ImageLoader::Failure::unreadable;
    EXPECT_FALSE(ImageLoader::load(PictureFiles::claimedPng(20'000, 20'000), &failure).has_value());
    EXPECT_EQ(failure, ImageLoader::Failure::tooLarge);
}

TEST_F(ImageLoaderTest, whatIsNoPictureIsUnreadable)
{
    QFile text(path(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are words, not pixels");
    text.close();
    const QStringList files{path(QStringLiteral("notes.png")), path(QStringLiteral("missing.png")), path(QString())};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        ImageLoader::Failure failure = ImageLoader::Failure::tooLarge;
        EXPECT_FALSE(ImageLoader::load(file, &failure).has_value());
        EXPECT_EQ(failure, ImageLoader::Failure::unreadable);
    }
    ImageLoader::Failure failure = ImageLoader::Failure::tooLarge;
    EXPECT_FALSE(ImageLoader::load(QByteArray(), &failure).has_value());
    EXPECT_EQ(failure, ImageLoader::Failure::unreadable);
    EXPECT_FALSE(ImageLoader::load(QByteArray("not a picture")).has_value());
}

TEST_F(ImageLoaderTest, encodedBytesLoadLikeFiles)
{
    for (const char* format : {"PNG", "BMP"}) {
        SCOPED_TRACE(format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(marked().save(&buffer, format));
        const QString file = path(QStringLiteral("marked.") + QString::fromLatin1(format).toLower());
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        ASSERT_EQ(written.write(bytes), bytes.size());
        written.close();
        for (const std::optional<QImage>& picture : {ImageLoader::load(bytes), ImageLoader::load(file)}) {
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->size(), QSize(120, 60));
            EXPECT_TRUE(isRed(picture->pixelColor(8, 8)));
        }
    }
}

// A WebP whose pixels cannot be decoded is unreadable, as a file and as
// bytes, on any number of libvips's workers. libvips decodes a WebP through
// a sink inside its loader, and lost the failure of a damaged one.
TEST_F(ImageLoaderTest, webpsThatCannotBeDecodedAreUnreadableOnAnyNumberOfWorkers)
{
    const TestSupport::QuietVipsWarnings quiet;
    for (const TestSupport::DamagedPicture& picture : TestSupport::damagedPictures()) {
        if (QByteArrayView(picture.suffix) != ".webp")
            continue;
        const QString file = path(QString::fromLatin1(picture.name) + QStringLiteral(".webp"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(picture.bytes) == picture.bytes.size());
        out.close();
        for (const int count : TestSupport::VipsWorkers::counts()) {
            const TestSupport::VipsWorkers workers(count);
            for (int run = 0; run < 5; ++run) {
                SCOPED_TRACE(testing::Message() << picture.name << " on " << count << " workers, run " << run);
                ImageLoader::Failure failure = ImageLoader::Failure::tooLarge;
                EXPECT_FALSE(ImageLoader::load(file, &failure).has_value());
                EXPECT_EQ(failure, ImageLoader::Failure::unreadable);
                EXPECT_FALSE(ImageLoader::load(picture.bytes).has_value());
            }
        }
    }
}

// A PNG of the given colour type and bit depth, its samples varying from
// pixel to pixel, with `extra` chunks between the header and the data.
QByteArray craftedPng(int width, int height, int colour, int depth, const QByteArray& extra = {})
{
    const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : 4;
    const int rowBytes = width * channels * depth / 8;
    QByteArray raw;
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        for (int i = 0; i < rowBytes; ++i)
            raw.append(char((y * 37 + i * 11 + (i % 5) * 50) & 0xFF));
    }
    QByteArray header;
    for (const int v : {width, height})
        header.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    header.append(char(depth)).append(char(colour)).append('\0').append('\0').append('\0');
    QByteArray palette;
    if (colour == 3) {
        for (int i = 0; i < 256; ++i)
            palette.append(char(i)).append(char(255 - i)).append(char(i * 7));
        palette = PictureFiles::chunk("PLTE", palette);
    }
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PictureFiles::chunk("IHDR", header) + palette + extra
           + PictureFiles::chunk("IDAT", qCompress(raw).mid(4)) + PictureFiles::chunk("IEND", {});
}

// An Exif block in big-endian TIFF layout holding only an orientation.
QByteArray exifOrientation(int orientation)
{
    return QByteArray("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0", 19) + char(orientation)
           + QByteArray(6, '\0');
}

bool samePixels(const QImage& a, const QImage& b)
{
    if (a.format() != b.format() || a.size() != b.size())
        return false;
    const qsizetype used = qsizetype(a.width()) * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(used)) != 0)
            return false;
    return true;
}

// Plain PNGs skip libvips; whichever way a PNG is read, it comes out as
// libvips delivers it from its bytes, in format and in every pixel.
TEST_F(ImageLoaderTest, pngsReadWithoutLibvipsComeOutAsLibvipsGivesThem)
{
    const QByteArray text = PictureFiles::chunk("tEXt", QByteArray("Software\0a drawing program", 26));
    const QByteArray resolution = PictureFiles::chunk("pHYs", QByteArray("\0\0\x0b\x13\0\0\x0b\x13\x01", 9));
    struct Case {
        const char* name;
        QByteArray png;
        bool plain;
    };
    const QList<Case> cases{
        {"rgb", craftedPng(61, 23, 2, 8), true},
        {"rgb with alpha", craftedPng(61, 23, 6, 8), true},
        {"grey", craftedPng(61, 23, 0, 8), true},
        {"grey with alpha", craftedPng(61, 23, 4, 8), true},
        {"rgb with text and resolution", craftedPng(61, 23, 2, 8, text + resolution), true},
        {"palette", craftedPng(61, 23, 3, 8), false},
        {"16-bit rgb", craftedPng(61, 23, 2, 16), false},
        {"16-bit grey", craftedPng(61, 23, 0, 16), false},
        {"4-bit grey", craftedPng(62, 23, 0, 4), false},
        {"rgb with a transparent colour",
         craftedPng(61, 23, 2, 8, PictureFiles::chunk("tRNS", QByteArray("\0\x25\0\x30\0\x3b", 6))), false},
        {"rgb with gamma", craftedPng(61, 23, 2, 8, PictureFiles::chunk("gAMA", QByteArray("\0\0\x75\x30", 4))), false},
        {"rgb turned by Exif", craftedPng(61, 23, 2, 8, PictureFiles::chunk("eXIf", exifOrientation(6))), false},
        {"wider than 6000", craftedPng(6001, 2, 2, 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("crafted.png"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.png);
        out.close();
        EXPECT_EQ(PlainPng::read(file).has_value(), c.plain);
        const std::optional<QImage> fromFile = ImageLoader::load(file);
        const std::optional<QImage> fromBytes = ImageLoader::load(c.png);
        ASSERT_TRUE(fromFile.has_value());
        ASSERT_TRUE(fromBytes.has_value());
        EXPECT_TRUE(samePixels(*fromFile, *fromBytes))
            << fromFile->format() << " " << fromBytes->format() << " " << fromFile->width() << "x" << fromFile->height();
    }
}

TEST_F(ImageLoaderTest, brokenPngsAreLeftToTheFullReader)
{
    const QByteArray whole = craftedPng(40, 20, 2, 8);
    const QList<std::pair<const char*, QByteArray>> broken{
        {"cut in its data", whole.left(whole.size() - 30)},
        {"without its end", whole.left(whole.size() - 12)},
        {"data before its header", QByteArray("\x89PNG\r\n\x1a\n", 8) + PictureFiles::chunk("IDAT", QByteArray(10, 'x')) + whole.mid(8)},
        {"no data at all", whole.left(33) + PictureFiles::chunk("IEND", {})},
        {"not a PNG", QByteArray("GIF89a") + whole.mid(6)},
    };
    for (const auto& [name, bytes] : broken) {
        SCOPED_TRACE(name);
        const QString file = path(QStringLiteral("broken.png"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        EXPECT_FALSE(PlainPng::read(file).has_value());
    }
    EXPECT_TRUE(PlainPng::read(path(QStringLiteral("missing.png"))) == std::nullopt);
}

} // namespace

namespace {

class ImageLoaderFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

TEST_F(ImageLoaderFiles, OnlyARegularFileIsReadAndNothingWaits)
{
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(path(QStringLiteral("photo.jpg")), "JPG"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.jpg"))));
    ASSERT_TRUE(QDir(path(QString())).mkdir(QStringLiteral("folder.png")));
    const struct {
        const char* name;
        bool read;
    } cases[] = {{"photo.jpg", true}, {"pipe.png", false}, {"zero.jpg", false}, {"folder.png", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_shared<std::optional<QImage>>();
        ASSERT_TRUE(TestSupport::endsWithin(20s, [picture, file = path(QString::fromLatin1(c.name))] {
            *picture = ImageLoader::load(file);
        }));
        EXPECT_EQ(picture->has_value(), c.read);
    }
}

// In a fresh program, which starts libvips the way the grabber meets such a
// file first: a file of no bytes used to end the whole program.
TEST_F(ImageLoaderFiles, FilesTooShortToBePicturesAreUnreadableAndEndNothing)
{
    ASSERT_TRUE(TestSupport::writeTooShortPictures(path(QString())));
    const std::string answer = TestSupport::answerOfAFreshProgram([&] {
        std::string said;
        for (const TestSupport::ShortFile& file : TestSupport::tooShortPictures()) {
            ImageLoader::Failure failure = ImageLoader::Failure::tooLarge;
            if (ImageLoader::load(path(file.name), &failure) || failure != ImageLoader::Failure::unreadable)
                said += file.name.toStdString() + " was not called unreadable\n";
        }
        return said;
    });
    EXPECT_EQ(answer, "");
}

TEST_F(ImageLoaderFiles, APictureSwappedUnderItsNameAfterItIsOpenedIsNotRead)
{
    // A JPEG, which the plain PNG reader turns down, and another of other sides.
    const QString photo = path(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(QImage(120, 60, QImage::Format_RGB32).save(photo, "JPG"));
    ASSERT_TRUE(QImage(30, 30, QImage::Format_RGB32).save(path(QStringLiteral("other.jpg")), "JPG"));
    TestSupport::SwapOnOpen swap(photo, path(QStringLiteral("other.jpg")));
    if (!swap.ready())
        GTEST_SKIP() << swap.why();
    const std::optional<QImage> picture = ImageLoader::load(photo);
    EXPECT_TRUE(swap.swapped());
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(120, 60)) << "the picture put under the name was read";
}

} // namespace
