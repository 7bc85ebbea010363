#include "Platform/Cutout/SubjectCutout.h"

#include <QPainter>
#include <gtest/gtest.h>

using Platform::SubjectCutout;
using Platform::SubjectMask;

namespace {

QImage discOn(QColor background, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(170, 30, 40));
    const int radius = std::min(width, height) * 3 / 10;
    painter.drawEllipse(QPoint(width / 2, height / 2), radius, radius);
    return image;
}

} // namespace

TEST(SubjectCutout, FindsADiscOnAPlainBackground)
{
    for (const QSize size : {QSize(200, 150), QSize(1200, 900)}) {
        SCOPED_TRACE(size.width());
        const QImage picture = discOn(QColor(235, 232, 225), size.width(), size.height());
        const SubjectMask found = SubjectCutout::mask(picture);
        ASSERT_EQ(found.status, SubjectMask::Status::found);
        EXPECT_EQ(found.mask.size(), picture.size());
        // A disc of radius 0.3 x height covers about 0.28 x 0.75 of the picture.
        EXPECT_NEAR(found.coverage, 3.14159 * 0.09 * 0.75, 0.03);
        EXPECT_EQ(qGray(found.mask.pixel(size.width() / 2, size.height() / 2)), 255);
        EXPECT_EQ(qGray(found.mask.pixel(2, 2)), 0);
        EXPECT_EQ(qGray(found.mask.pixel(size.width() - 3, size.height() - 3)), 0);
    }
}

TEST(SubjectCutout, APlainPictureHoldsNothing)
{
    QImage flat(160, 120, QImage::Format_RGB32);
    flat.fill(QColor(90, 140, 200));
    EXPECT_EQ(SubjectCutout::mask(flat).status, SubjectMask::Status::nothingFound);
}

TEST(SubjectCutout, ATinyOrEmptyPictureIsNotLookedAt)
{
    QImage tiny(6, 6, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    EXPECT_EQ(SubjectCutout::mask(tiny).status, SubjectMask::Status::nothingFound);
    EXPECT_EQ(SubjectCutout::mask(QImage()).status, SubjectMask::Status::failed);
}

TEST(SubjectCutout, ApplyTakesTheSmallerAlpha)
{
    QImage picture(2, 1, QImage::Format_RGBA8888);
    picture.setPixelColor(0, 0, QColor(10, 20, 30, 100));
    picture.setPixelColor(1, 0, QColor(10, 20, 30, 255));
    QImage mask(2, 1, QImage::Format_Grayscale8);
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(60, 60, 60));
    const QImage cut = SubjectCutout::apply(picture, mask);
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(qAlpha(cut.pixel(0, 0)), 100);
    EXPECT_EQ(qAlpha(cut.pixel(1, 0)), 60);
    EXPECT_TRUE(SubjectCutout::apply(picture, QImage(3, 1, QImage::Format_Grayscale8)).isNull());
}
