#include "Kadrel/Shot/Pixels.h"
#include "Kadrel/Shot/Shot.h"
#include "Kadrel/tests/TestFiles.h"
#include "Kadrel/tests/TestShots.h"
#include "Platform/Clipboard/MemoryClipboard.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Kadrel;
using namespace KadrelTest;

namespace {

class ShotTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString written(const char* name, const QByteArray& bytes) const
    {
        const QString at = path(name);
        EXPECT_TRUE(writeFile(at, bytes));
        return at;
    }
};

// A window capture: a 220 x 140 opaque window in a 300 x 200 transparent
// picture, ringed by a faint shadow below the solid threshold.
QImage windowCapture(int shadowAlpha = 100)
{
    QImage image = Bitmap::make(300, 200);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(30, 20, 240, 170, QColor(0, 0, 0, shadowAlpha));
    painter.fillRect(40, 30, 220, 140, QColor(230, 240, 250));
    return image;
}

// A clipboard holding file URLs and picture data at once, as another
// program may leave it.
class MixedClipboard : public Platform::MemoryClipboard {
public:
    QList<QUrl> fileUrls;
    QHash<QString, QByteArray> bytes;
    QList<QUrl> urls() const override { return fileUrls; }
    QByteArray data(const QString& type) const override { return bytes.value(type); }
};

} // namespace

TEST_F(ShotTest, UnitComesFromTheResolution)
{
    const QImage picture = filled(40, 30, Qt::darkCyan);
    const std::pair<double, double> cases[] = {{72, 1}, {96, 1}, {108, 2}, {144, 2}, {216, 3}, {300, 3}, {0, 1}};
    for (const auto& [dpi, unit] : cases) {
        SCOPED_TRACE(dpi);
        const auto shot = Shot::fromSource(ImageSource::data(encoded(picture, "png", dpi)), std::nullopt);
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(shot->unit, unit);
        EXPECT_EQ(shot->image.size(), QSize(40, 30));
    }
    EXPECT_EQ(Shot::unitFor(1.49), 1);
    EXPECT_EQ(Shot::unitFor(1.5), 2);
    EXPECT_EQ(Shot::unitFor(0), 1);
    EXPECT_EQ(Shot::unitFor(9), 3);
}

TEST_F(ShotTest, TurnedJpegLoadsUpright)
{
    // Stored 60 x 40 with red on its left half; orientation 6 turns it a
    // quarter clockwise, so the red lands on top of a 40 x 60 picture.
    QImage stored = filled(60, 40, Qt::blue);
    QPainter(&stored).fillRect(0, 0, 30, 40, Qt::red);
    const QString file = written("turned.jpg", encoded(stored, "jpg", 72, 6));
    const auto shot = Shot::fromSource(ImageSource::file(file), QStringLiteral("turned"));
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->image.size(), QSize(40, 60));
    EXPECT_GT(qRed(at(shot->image, 20, 5)), 200);
    EXPECT_GT(qBlue(at(shot->image, 20, 55)), 200);
    EXPECT_EQ(shot->name, QStringLiteral("turned"));
}

TEST_F(ShotTest, WindowCaptureShadowIsTrimmed)
{
    const auto shot = Shot::fromSource(ImageSource::data(encoded(windowCapture(), "png")), std::nullopt);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->image.size(), QSize(220, 140));
    EXPECT_EQ(at(shot->image, 0, 0), qRgb(230, 240, 250));

    // The threshold: 229 is shadow, 230 is solid.
    EXPECT_EQ(Shot::trimShadow(windowCapture(229)).size(), QSize(220, 140));
    EXPECT_EQ(Shot::trimShadow(windowCapture(230)).size(), QSize(240, 170));
}

TEST_F(ShotTest, PicturesThatAreNotCut)
{
    QImage narrow = Bitmap::make(100, 100);
    QPainter(&narrow).fillRect(40, 10, 7, 80, Qt::black);
    QImage opaque = filled(50, 40, Qt::green);
    const QImage clear = Bitmap::make(50, 40);
    for (const QImage& picture : {opaque, clear, narrow})
        EXPECT_EQ(Shot::trimShadow(picture).size(), picture.size());
}

TEST_F(ShotTest, PreviewIsAtMost1600)
{
    EXPECT_EQ(Shot::fromImage(filled(4000, 1000, Qt::gray), std::nullopt, 1).preview.size(), QSize(1600, 400));
    const Shot small = Shot::fromImage(filled(1000, 800, Qt::gray), std::nullopt, 1);
    EXPECT_EQ(small.preview.cacheKey(), small.image.cacheKey());
}

TEST_F(ShotTest, EdgeAndTopColours)
{
    const Shot shot = Shot::fromImage(banded(300, 200, 3, Qt::white, Qt::black), std::nullopt, 1);
    EXPECT_EQ(shot.topColor, RGBA({1, 1, 1, 1}));
    // The top strip is white, the rest of the border black: weighted by
    // length, a dark grey.
    EXPECT_GT(shot.edgeColor.r, 0.1);
    EXPECT_LT(shot.edgeColor.r, 0.4);
    EXPECT_EQ(shot.edgeColor.a, 1);

    // One pixel, and a picture narrower than the 3-pixel border.
    const Shot dot = Shot::fromImage(filled(1, 1, QColor(255, 0, 0)), std::nullopt, 1);
    EXPECT_EQ(dot.edgeColor, RGBA({1, 0, 0, 1}));
    const Shot thin = Shot::fromImage(filled(2, 10, QColor(0, 0, 255)), std::nullopt, 1);
    EXPECT_EQ(thin.edgeColor, RGBA({0, 0, 1, 1}));
    EXPECT_EQ(thin.topColor, RGBA({0, 0, 1, 1}));
    // A clear strip samples as white rather than black.
    EXPECT_EQ(Shot::averageColor(Bitmap::make(20, 20), QRect(0, 0, 20, 3)), RGBA({1, 1, 1, 1}));
}

TEST_F(ShotTest, PixelsClampToTheEdge)
{
    QImage picture = filled(10, 6, Qt::black);
    picture.setPixelColor(0, 0, QColor(10, 20, 30));
    picture.setPixelColor(9, 5, QColor(40, 50, 60));
    const auto pixels = Pixels::of(picture);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(pixels->bytes.size(), 10 * 6 * 4);
    EXPECT_EQ(pixels->pixel(-5, -5), (std::array<quint8, 4>{10, 20, 30, 255}));
    EXPECT_EQ(pixels->pixel(13, 9), (std::array<quint8, 4>{40, 50, 60, 255}));
    EXPECT_FALSE(Pixels::of(picture, 0, 5).has_value());
}

TEST_F(ShotTest, UnreadableAndOversizedPicturesAreRefused)
{
    EXPECT_FALSE(Shot::fromSource(ImageSource::file(written("notes.png", "just some text")), std::nullopt));
    EXPECT_FALSE(Shot::fromSource(ImageSource::data({}), std::nullopt));
    EXPECT_FALSE(Shot::fromSource(ImageSource::file(path("missing.png")), std::nullopt));

    // Refused from the header alone: the limit is checked before decoding.
    const QByteArray png = encoded(filled(100, 100, Qt::red), "png");
    EXPECT_FALSE(ImageSource::data(png).decode(100 * 100 - 1).has_value());
    EXPECT_TRUE(ImageSource::data(png).decode(100 * 100).has_value());

    // A header claiming 50,000 x 50,000 pixels with nothing behind it.
    const QByteArray bomb = claimingSize(png, 50000, 50000);
    EXPECT_FALSE(Shot::fromSource(ImageSource::data(bomb), std::nullopt));
    EXPECT_FALSE(Shot::fromSource(ImageSource::file(written("bomb.png", bomb)), std::nullopt));
}

TEST_F(ShotTest, ClipboardPrefersFilesThenPictureDataInOrder)
{
    const QByteArray red = encoded(filled(20, 10, Qt::red), "png");
    const QByteArray blueTiff = encoded(filled(30, 10, Qt::blue), "tif");
    const QString text = written("notes.txt", "hello");
    const QString picture = written("Screen Shot.png", encoded(filled(40, 10, Qt::green), "png"));

    MixedClipboard textAndPng;
    textAndPng.fileUrls = {QUrl::fromLocalFile(text)};
    textAndPng.bytes.insert(QStringLiteral("image/png"), red);
    auto shot = Shot::fromClipboard(textAndPng);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->image.width(), 20);
    EXPECT_FALSE(shot->name.has_value());

    MixedClipboard fileAndTiff;
    fileAndTiff.fileUrls = {QUrl(QStringLiteral("https://example.com/a.png")), QUrl::fromLocalFile(picture)};
    fileAndTiff.bytes.insert(QStringLiteral("image/tiff"), blueTiff);
    shot = Shot::fromClipboard(fileAndTiff);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->image.width(), 40);
    EXPECT_EQ(shot->name, QStringLiteral("Screen Shot"));

    MixedClipboard tiffBeforeJpeg;
    tiffBeforeJpeg.bytes.insert(QStringLiteral("image/jpeg"), encoded(filled(50, 10, Qt::red), "jpg"));
    tiffBeforeJpeg.bytes.insert(QStringLiteral("image/tiff"), blueTiff);
    shot = Shot::fromClipboard(tiffBeforeJpeg);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->image.width(), 30);

    MixedClipboard onlyText;
    ASSERT_TRUE(onlyText.setText(QStringLiteral("words")));
    EXPECT_FALSE(Shot::fromClipboard(onlyText).has_value());
}
