// The blur drawn without the vision module follows the Gaussian that module
// draws closely enough that a picture made with one looks made with the other.
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/PlainBlur.h"

#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Platform::Blur;
using Platform::PlainBlur;

// A disc, a bar and a thin line in half-clear colours on a clear ground,
// touching the picture's left edge, in premultiplied ARGB or alpha only.
QImage shapes(QImage::Format format)
{
    QImage picture(240, 160, format);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 220, 180, 230));
    painter.drawEllipse(QPointF(150, 80), 46, 46);
    painter.setBrush(QColor(250, 120, 20, 160));
    painter.drawRect(QRectF(0, 20, 90, 30));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 3));
    painter.drawLine(QPointF(20, 120), QPointF(220, 140));
    return picture;
}

// The largest difference of any byte of two pictures of one size and format.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    const int bytes = a.width() * a.depth() / 8;
    for (int y = 0; y < a.height(); ++y)
        for (int i = 0; i < bytes; ++i)
            largest = std::max(largest, std::abs(int(a.constScanLine(y)[i]) - int(b.constScanLine(y)[i])));
    return largest;
}

TEST(PlainBlur, DrawsTheGaussianTheVisionModuleDraws)
{
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_Alpha8}) {
        const QImage picture = shapes(format);
        for (const qreal radius : {2.5, 7.0, 16.0, 26.0}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", radius " << radius);
            const QImage plain = PlainBlur::gaussian(picture, radius);
            const QImage exact = Blur::gaussian(picture, radius);
            ASSERT_EQ(plain.size(), picture.size());
            ASSERT_EQ(plain.format(), exact.format());
            ASSERT_NE(exact, picture) << "the vision module is there to compare with";
            // Three boxes stay within a few levels of the true curve.
            EXPECT_LE(largestDifference(plain, exact), 8);
        }
    }
}

TEST(PlainBlur, BeyondTheEdgesIsClearAndThePictureKeepsItsRatio)
{
    QImage opaque(100, 80, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(200, 0, 0));
    opaque.setDevicePixelRatio(2);
    const QImage blurred = PlainBlur::gaussian(opaque, 10);
    EXPECT_EQ(blurred.devicePixelRatio(), 2.0);
    // Half a pixel in from an edge, 52 % of the curve lies over the picture
    // (the normal distribution at 0.05 standard deviations); at a corner 52 % of that.
    EXPECT_NEAR(blurred.pixelColor(0, 0).alpha(), 69, 12);
    EXPECT_NEAR(blurred.pixelColor(50, 0).alpha(), 133, 12);
    EXPECT_EQ(blurred.pixelColor(50, 40).alpha(), 255);
    // The colour stays the colour: only its coverage spreads.
    const QColor corner = blurred.pixelColor(0, 0);
    EXPECT_EQ(corner.green(), 0);
    EXPECT_NEAR(corner.red(), 200, 4);
    // A radius under a pixel leaves the picture as it is.
    EXPECT_EQ(PlainBlur::gaussian(opaque, 0.5), opaque);
}

} // namespace
