#include "Platform/Drawing/ContinuousCorners.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using Platform::ContinuousCorners;

TEST(ContinuousCorners, StaysInsideItsRectangleAndFillsItsMiddle)
{
    const QRectF rect(10, 20, 200, 100);
    const QPainterPath path = ContinuousCorners::path(rect, 24);
    EXPECT_TRUE(rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(path.boundingRect()));
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_TRUE(path.contains(QPointF(rect.center().x(), rect.top() + 0.5)));  // straight top edge
    EXPECT_FALSE(path.contains(rect.topLeft() + QPointF(1, 1)));             // the corner is cut away
}

TEST(ContinuousCorners, AllFourCornersAreTheSameShape)
{
    const QRectF rect(0, 0, 120, 80);
    const QPainterPath path = ContinuousCorners::path(rect, 20);
    for (qreal x = 0.25; x < 40; x += 1.5) {
        for (qreal y = 0.25; y < 40; y += 1.5) {
            const bool topLeft = path.contains(QPointF(x, y));
            EXPECT_EQ(path.contains(QPointF(120 - x, y)), topLeft) << x << "," << y;
            EXPECT_EQ(path.contains(QPointF(x, 80 - y)), topLeft) << x << "," << y;
            EXPECT_EQ(path.contains(QPointF(120 - x, 80 - y)), topLeft) << x << "," << y;
        }
    }
}

TEST(ContinuousCorners, OversizedRadiusNeverOverlapsAndEmptyGivesNothing)
{
    const QRectF rect(0, 0, 40, 20);
    const QPainterPath path = ContinuousCorners::path(rect, 1000);
    EXPECT_TRUE(path.contains(rect.center()));
    EXPECT_TRUE(ContinuousCorners::path(QRectF(0, 0, 0, 10), 4).isEmpty());
    QPainterPath square = ContinuousCorners::path(rect, 0);
    EXPECT_TRUE(square.contains(QPointF(0.2, 0.2)));
}

TEST(ContinuousCorners, PillEndsAreHalfCircles)
{
    const QPainterPath pill = ContinuousCorners::pill(QRectF(0, 0, 44, 26));
    EXPECT_EQ(pill.boundingRect(), QRectF(0, 0, 44, 26));
    EXPECT_TRUE(pill.contains(QPointF(13, 13)));
    EXPECT_FALSE(pill.contains(QPointF(1, 1)));
    EXPECT_EQ(ContinuousCorners::pill(QRectF(0, 0, 44, 26), 2).boundingRect(), QRectF(2, 2, 40, 22));
    EXPECT_TRUE(ContinuousCorners::pill(QRectF(0, 0, 10, 10), 5).isEmpty());
}

TEST(ContinuousCorners, InnerBorderNeverPaintsOutsideTheShape)
{
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ContinuousCorners::innerBorder(painter, QRectF(10, 10, 40, 20), 6, 2, QBrush(Qt::red));
    painter.end();
    EXPECT_EQ(qAlpha(image.pixel(9, 20)), 0);     // just outside the left edge
    EXPECT_GT(qAlpha(image.pixel(10, 20)), 200);  // the border's first column
    EXPECT_EQ(qAlpha(image.pixel(30, 20)), 0);    // the middle stays empty
}
