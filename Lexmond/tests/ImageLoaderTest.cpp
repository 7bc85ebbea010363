#include "PictureFiles.h"

#include "Lexmond/Engine/ImageLoader.h"

#include "QtPrinting.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using Lexmond::ImageLoader;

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
    // 10,001 x 10,000 pixels claimed by a header with nothing behind it.
    QFile file(path(QStringLiteral("huge.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PictureFiles::claimedPng(10'001, 10'000));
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
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(marked().save(&buffer, "PNG"));
    const std::optional<QImage> picture = ImageLoader::load(png);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(120, 60));
    EXPECT_TRUE(isRed(picture->pixelColor(8, 8)));
}

} // namespace
