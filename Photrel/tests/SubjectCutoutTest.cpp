/*
 * Checks SubjectCutout on pictures drawn here, where the outline of the subject is known from its
 * centre and radius. mask() is given discs, a plain picture, a tiny one and a null one, and its
 * status, coverage and grey values are compared with the geometry; in the mask 255 is subject and
 * 0 is background. rampWidth measures how sharp the rim is in full-size pixels. apply() is tried
 * on two pixels whose result can be read off directly.
 */
#include "Platform/Cutout/SubjectCutout.h"

#include <QPainter>
#include <cmath>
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
    // In whole pixels: 45 for a 200 x 150 picture and 270 for 1200 x 900.
    const int radius = std::min(width, height) * 3 / 10;
    painter.drawEllipse(QPoint(width / 2, height / 2), radius, radius);
    return image;
}

// The distance along a line between where the alpha first passes 10 % and
// where it passes 90 %, walking from outside the subject inwards.
double rampWidth(const QImage& mask, QPoint from, QPoint step)
{
    const auto alpha = [&](QPoint at) { return qGray(mask.pixel(at)) / 255.0; };
    // Finds the first sample at or above the level and places the crossing between it and the one
    // before. With 0.2 at step 5 and 1.0 at step 6, level 0.9 lies at 6 - 0.1 / 0.8 = 5.875.
    const auto crossing = [&](double level) {
        int walked = 0;
        for (QPoint at = from; mask.rect().contains(at); at += step, ++walked) {
            const double here = alpha(at);
            // The starting point has no sample before it to interpolate from, so a crossing is
            // looked for from the first step on.
            if (here >= level && walked > 0) {
                const double before = alpha(at - step);
                // The small floor avoids a division by zero when two neighbours are equal.
                return walked - (here - level) / std::max(here - before, 1e-9);
            }
        }
        // The level was never reached. If just 0.9 is missing the ramp becomes huge, and if both
        // are missing it becomes 0; the caller's two bounds reject both.
        return 1e9;
    };
    // A hard step from 0 to 1 between two pixels still measures 0.8, as both crossings are
    // interpolated.
    return crossing(0.9) - crossing(0.1);
}

} // namespace

TEST(SubjectCutout, ASubjectRunningIntoAnEdgeKeepsItsEdgeAndASharpRim)
{
    // A disc whose lower part runs off the bottom of the picture.
    const int width = 1600, height = 1200, radius = 420;
    const QPoint centre(800, 900);
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(235, 232, 225));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(170, 30, 40));
        painter.drawEllipse(QPointF(centre), radius, radius);
    }
    const SubjectMask found = SubjectCutout::mask(picture);
    ASSERT_EQ(found.status, SubjectMask::Status::found);

    // Along the bottom edge the disc stays whole: opaque where it touches.
    const int chord = int(std::sqrt(double(radius * radius - (height - 1 - centre.y()) * (height - 1 - centre.y()))));
    for (int x = centre.x() - chord + 6; x <= centre.x() + chord - 6; x += 7)
        ASSERT_EQ(qGray(found.mask.pixel(x, height - 1)), 255) << x;
    for (int y = height - 30; y < height; ++y)
        EXPECT_EQ(qGray(found.mask.pixel(centre.x(), y)), 255) << y;
    // The corners stay background.
    for (const QPoint corner : {QPoint(0, 0), QPoint(width - 1, 0), QPoint(0, height - 1), QPoint(width - 1, height - 1)})
        EXPECT_EQ(qGray(found.mask.pixel(corner)), 0) << corner.x() << "," << corner.y();

    // The rim is as sharp as the picture's own edge, not a stretched step of
    // the small mask: linear scaling from the working size would spread the
    // 10-90 % ramp over 0.8 of a working pixel.
    const double stretched = 0.8 * width / SubjectCutout::workingSide;
    // Each walk starts 40 pixels outside the disc and heads for its centre. There is no bottom
    // entry because the disc leaves the picture there.
    const struct {
        const char* side;
        QPoint from;
        QPoint step;
    } rims[] = {
        {"left", centre - QPoint(radius + 40, 0), QPoint(1, 0)},
        {"right", centre + QPoint(radius + 40, 0), QPoint(-1, 0)},
        {"top", centre - QPoint(0, radius + 40), QPoint(0, 1)},
    };
    for (const auto& rim : rims) {
        SCOPED_TRACE(rim.side);
        const double ramp = rampWidth(found.mask, rim.from, rim.step);
        EXPECT_GT(ramp, 0);
        EXPECT_LT(ramp, stretched / 2);
    }
}

TEST(SubjectCutout, FindsADiscOnAPlainBackground)
{
    // Both sizes are 4:3, so one expected coverage, about 0.21, serves for both.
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
    // A picture without a subject is an answer of its own and not a failure.
    EXPECT_EQ(SubjectCutout::mask(flat).status, SubjectMask::Status::nothingFound);
}

TEST(SubjectCutout, ATinyOrEmptyPictureIsNotLookedAt)
{
    QImage tiny(6, 6, QImage::Format_RGB32);
    tiny.fill(Qt::white);
    EXPECT_EQ(SubjectCutout::mask(tiny).status, SubjectMask::Status::nothingFound);
    // A null image, unlike a tiny one, counts as failed.
    EXPECT_EQ(SubjectCutout::mask(QImage()).status, SubjectMask::Status::failed);
}

TEST(SubjectCutout, ApplyTakesTheSmallerAlpha)
{
    QImage picture(2, 1, QImage::Format_RGBA8888);
    picture.setPixelColor(0, 0, QColor(10, 20, 30, 100));
    picture.setPixelColor(1, 0, QColor(10, 20, 30, 255));
    QImage mask(2, 1, QImage::Format_Grayscale8);
    // In each pixel one of the two alphas is 255, so the other one has to come through unchanged:
    // 100 from the picture, then 60 from the mask.
    mask.setPixel(0, 0, qRgb(255, 255, 255));
    mask.setPixel(1, 0, qRgb(60, 60, 60));
    const QImage cut = SubjectCutout::apply(picture, mask);
    ASSERT_FALSE(cut.isNull());
    EXPECT_EQ(qAlpha(cut.pixel(0, 0)), 100);
    EXPECT_EQ(qAlpha(cut.pixel(1, 0)), 60);
    // A mask of another size is refused with a null image and not stretched to fit.
    EXPECT_TRUE(SubjectCutout::apply(picture, QImage(3, 1, QImage::Format_Grayscale8)).isNull());
}
