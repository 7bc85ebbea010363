#include "Platform/Drawing/AlphaThreshold.h"
#include "Platform/Drawing/Blur.h"
#include "Platform/Drawing/ContinuousCorners.h"
#include "Platform/Drawing/DropShadow.h"
#include "Platform/Drawing/Layer.h"
#include "Platform/Drawing/PathTrim.h"
#include "Platform/Drawing/PixelFont.h"
#include "Platform/Drawing/TabularText.h"
#include "Platform/Drawing/Tilt.h"
#include "Platform/Drawing/UnevenCorners.h"

#include "IslandFixtures.h"

#include <QPainter>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <cmath>

using namespace Platform;

namespace {

QImage filled(const QPainterPath& path, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, Qt::black);
    return image;
}

int alphaAt(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)); }

// Two discs of radius 20 a given gap apart, melted as the liquid melts them.
QImage melted(qreal gap)
{
    QImage image(240, 80, QImage::Format_Alpha8);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(50, 40), 20, 20);
    p.drawEllipse(QPointF(50 + 40 + gap, 40), 20, 20);
    p.end();
    return AlphaThreshold::apply(Blur::gaussian(image, 9), 0.5, Qt::black);
}

} // namespace

TEST(IslandDrawing, UnevenCornersLeaveSquareCornersSquareAndRoundTheOthers)
{
    const QRectF rect(10, 10, 200, 100);
    const QImage image = filled(UnevenCorners::path(rect, {0, 0, 30, 30}), QSize(220, 120));
    EXPECT_EQ(alphaAt(image, 10, 10), 255);   // top left, square
    EXPECT_EQ(alphaAt(image, 209, 10), 255);  // top right, square
    EXPECT_EQ(alphaAt(image, 11, 108), 0);    // bottom left, rounded away
    EXPECT_EQ(alphaAt(image, 208, 108), 0);   // bottom right, rounded away
    EXPECT_EQ(alphaAt(image, 110, 108), 255); // the bottom edge between them
}

TEST(IslandDrawing, UnevenCornersWithOneRadiusAreTheSharedContinuousShape)
{
    for (qreal radius : {0.0, 6.0, 22.0, 80.0}) {
        SCOPED_TRACE(radius);
        const QRectF rect(4, 4, 150, 90);
        const QImage uneven = filled(UnevenCorners::path(rect, {radius, radius, radius, radius}), QSize(160, 100));
        const QImage shared = filled(ContinuousCorners::path(rect, radius), QSize(160, 100));
        int differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 160; ++x)
                differing += std::abs(alphaAt(uneven, x, y) - alphaAt(shared, x, y)) > 8 ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
    EXPECT_TRUE(UnevenCorners::path(QRectF(0, 0, 0, 10), {4, 4, 4, 4}).isEmpty());
}

// Across a straight edge the blur follows the Gaussian's integral, the
// radius being its standard deviation, also when the blur runs on a smaller
// copy of the picture.
TEST(IslandDrawing, BlurRadiusIsTheGaussiansStandardDeviation)
{
    for (qreal radius : {2.0, 5.0, 18.0}) {
        SCOPED_TRACE(radius);
        QImage image(400, 400, QImage::Format_Alpha8);
        image.fill(0);
        QPainter(&image).fillRect(QRect(200, 0, 200, 400), Qt::black);
        const QImage blurred = Blur::gaussian(image, radius);
        ASSERT_EQ(blurred.size(), image.size());
        for (int x : {200 - int(2 * radius), 199, 200, 200 + int(radius), 200 + int(2 * radius)}) {
            SCOPED_TRACE(x);
            const double distance = x + 0.5 - 200;  // from the edge to the pixel's centre
            const double expected = 0.5 * (1 + std::erf(distance / (radius * std::sqrt(2.0))));
            EXPECT_NEAR(blurred.constScanLine(200)[x] / 255.0, expected, 0.03);
        }
    }
}

TEST(IslandDrawing, BlurKeepsDensityAndTreatsTheOutsideAsClear)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::black);
    const QImage blurred = Blur::gaussian(image, 4);
    EXPECT_EQ(blurred.devicePixelRatio(), 2);
    EXPECT_LT(qAlpha(blurred.pixel(0, 0)), 120);     // the clear outside bleeds in at the corner
    EXPECT_GT(qAlpha(blurred.pixel(20, 20)), 250);   // the middle stays whole
    EXPECT_EQ(Blur::gaussian(image, 0).pixel(0, 0), image.pixel(0, 0));
}

TEST(IslandDrawing, MeltedShapesJoinWhenCloseAndStandApartWhenFar)
{
    const QImage close = melted(4);
    const QImage far = melted(60);
    EXPECT_EQ(alphaAt(close, 72, 40), 255) << "the neck between two close discs is filled";
    EXPECT_EQ(alphaAt(far, 100, 40), 0) << "far discs keep a gap";
    EXPECT_EQ(alphaAt(far, 50, 40), 255);
    EXPECT_EQ(alphaAt(far, 150, 40), 255);
}

TEST(IslandDrawing, AlphaThresholdCutsAtTheMinimum)
{
    QImage image(3, 1, QImage::Format_Alpha8);
    image.scanLine(0)[0] = 127;
    image.scanLine(0)[1] = 128;
    image.scanLine(0)[2] = 255;
    const QImage cut = AlphaThreshold::apply(image, 0.5, QColor(10, 20, 30));
    EXPECT_EQ(cut.pixel(0, 0), 0u);
    EXPECT_EQ(cut.pixel(1, 0), qRgba(10, 20, 30, 255));
    EXPECT_EQ(cut.pixel(2, 0), qRgba(10, 20, 30, 255));
}

TEST(IslandDrawing, TiltPushesTheTurnedEdgeAway)
{
    const QSizeF size(140, 128);
    EXPECT_TRUE(Tilt::transform(size, 0, 0, 0.45).isIdentity());
    const auto height = [](const QTransform& t, qreal x) {
        return t.map(QPointF(x, 128)).y() - t.map(QPointF(x, 0)).y();
    };
    const auto width = [](const QTransform& t, qreal y) {
        return t.map(QPointF(140, y)).x() - t.map(QPointF(0, y)).x();
    };
    // About y: the right edge moves away and looks shorter than the left.
    const QTransform aboutY = Tilt::transform(size, 0, 10, 0.45);
    EXPECT_LT(height(aboutY, 140), height(aboutY, 0));
    EXPECT_EQ(aboutY.map(QPointF(70, 64)), QPointF(70, 64)) << "turned about its centre";
    // About x: the top edge moves away and looks narrower than the bottom.
    const QTransform aboutX = Tilt::transform(size, 10, 0, 0.45);
    EXPECT_LT(width(aboutX, 0), width(aboutX, 128));
    // Less perspective, less difference.
    const QTransform flatter = Tilt::transform(size, 0, 10, 0.1);
    EXPECT_LT(height(flatter, 0) - height(flatter, 140), height(aboutY, 0) - height(aboutY, 140));
}

TEST(IslandDrawing, TrimmedPathsKeepTheirShareOfTheLength)
{
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    line.lineTo(100, 100);
    const QPainterPath half = PathTrim::trimmed(line, 0, 0.5);
    EXPECT_NEAR(half.length(), 100, 0.5);
    EXPECT_NEAR(half.currentPosition().x(), 100, 0.5);
    EXPECT_NEAR(half.currentPosition().y(), 0, 0.5);
    EXPECT_TRUE(PathTrim::trimmed(line, 0, 0).isEmpty());
    EXPECT_NEAR(PathTrim::trimmed(line, -1, 2).length(), 200, 0.5);
}

// A 14.5-pixel font measures the same on a 72-dpi picture as on a 144-dpi one.
TEST(IslandDrawing, PixelFontsAreTheirSizeOnAnyDevice)
{
    QImage low(10, 10, QImage::Format_ARGB32);
    low.setDotsPerMeterY(int(72 / 0.0254));
    QImage high(10, 10, QImage::Format_ARGB32);
    high.setDotsPerMeterY(int(144 / 0.0254));
    const QFont a = PixelFont::make("Inter", 14.5, QFont::DemiBold, &low);
    const QFont b = PixelFont::make("Inter", 14.5, QFont::DemiBold, &high);
    EXPECT_NEAR(QFontMetricsF(a, &low).height(), QFontMetricsF(b, &high).height(), 0.2);
    EXPECT_NEAR(QFontMetricsF(a, &low).horizontalAdvance("Drop here"),
                QFontMetricsF(b, &high).horizontalAdvance("Drop here"), 0.5);
}

TEST(IslandDrawing, TabularDigitsAllTakeOneWidth)
{
    QImage device(10, 10, QImage::Format_ARGB32);
    const QFont font = PixelFont::make("Inter", 18, QFont::Bold, &device);
    EXPECT_DOUBLE_EQ(TabularText::width("111 KB", font, &device), TabularText::width("808 KB", font, &device));
    EXPECT_GT(TabularText::width("1111", font, &device), QFontMetricsF(font, &device).horizontalAdvance("1111"));
}

TEST(IslandDrawing, LayersSitOnWholeDevicePixelsAndCastShadowsBelow)
{
    Layer layer(QRectF(10.3, 20.2, 30, 30), 2);
    EXPECT_DOUBLE_EQ(layer.region().left(), 10.0);
    EXPECT_DOUBLE_EQ(layer.region().top(), 20.0);
    EXPECT_EQ(layer.image().size(), QSize(61, 61));

    QImage canvas(120, 120, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    Layer square(QRectF(40, 20, 40, 40), p);
    square.painter().fillRect(QRectF(40, 20, 40, 40), Qt::red);
    square.end();
    DropShadow::draw(p, square, QColor(0, 0, 0, 200), 2, QPointF(0, 20));
    square.drawOnto(p);
    p.end();
    EXPECT_EQ(canvas.pixelColor(60, 40), QColor(Qt::red));
    EXPECT_LT(canvas.pixelColor(60, 74).red(), 100) << "the shadow lies below, moved by its offset";
    EXPECT_EQ(canvas.pixelColor(60, 5), QColor(Qt::white)) << "nothing above";
}

// A wide shadow is worked out coarsely but lands where a fine one would:
// centred under the shape, moved by its offset, fading over about three radii.
TEST(IslandDrawing, WideShadowsFallWhereTheyShould)
{
    for (qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        QImage canvas(QSize(400, 400) * scale, QImage::Format_ARGB32_Premultiplied);
        canvas.setDevicePixelRatio(scale);
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        QPainterPath square;
        square.addRect(QRectF(150, 100, 100, 100));
        DropShadow::draw(p, square, QColor(0, 0, 0, 255), 20, QPointF(0, 40));
        p.end();
        const auto alpha = [&](qreal x, qreal y) { return qAlpha(canvas.pixel((QPointF(x, y) * scale).toPoint())); };
        EXPECT_GT(alpha(200, 180), 200) << "under the middle, moved down by the offset";
        EXPECT_NEAR(alpha(150, 190), 128, 40) << "half strength on the shape's edge";
        EXPECT_NEAR(alpha(250, 190), 128, 40) << "the same on the other side";
        EXPECT_LT(alpha(200, 100), 20) << "moved down: little left at the shape's own top edge";
        EXPECT_NEAR(alpha(200, 240), 128, 40) << "half strength at its moved bottom edge";
        EXPECT_LT(alpha(200, 330), 10) << "gone three radii past the edge";
    }
}
