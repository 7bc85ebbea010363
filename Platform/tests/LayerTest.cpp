#include "Platform/Drawing/Layer.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A widget that draws through a layer and keeps the density the layer took.
class Layered : public QWidget {
public:
    qreal scale = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Platform::Layer layer(QRectF(rect()), painter);
        scale = layer.scale();
        layer.painter().fillRect(rect(), Qt::red);
        layer.drawOnto(painter);
    }
};

} // namespace

TEST(Layer, TakesTheDensityOfThePictureAWidgetIsDrawnInto)
{
    Layered widget;
    widget.resize(40, 20);
    for (const qreal density : {1.0, 2.0}) {
        QImage picture(widget.size() * density, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(density);
        picture.fill(Qt::transparent);
        widget.render(&picture);
        EXPECT_EQ(widget.scale, density);
    }
    // Drawn straight onto a picture, the picture's own density.
    QImage picture(QSize(80, 40), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    QPainter painter(&picture);
    EXPECT_EQ(Platform::Layer::scaleOf(painter), 2);
}

TEST(Layer, StartedFromAnEarlierPictureDrawsOnACopyOfIt)
{
    const QRectF region(10, 4, 20, 10);
    Platform::Layer first(region, 2);
    first.painter().fillRect(region, Qt::red);
    first.end();
    const QImage kept = first.image();

    Platform::Layer next(region, 2, kept);
    EXPECT_EQ(next.region(), first.region());
    EXPECT_EQ(next.scale(), 2);
    next.painter().fillRect(QRectF(region.left(), region.top(), 5, 10), Qt::blue);
    next.end();
    EXPECT_EQ(next.image().size(), kept.size());
    EXPECT_EQ(next.image().pixelColor(0, 0), QColor(Qt::blue)) << "drawn on";
    EXPECT_EQ(next.image().pixelColor(next.image().width() - 1, 0), QColor(Qt::red)) << "the picture's own";
    EXPECT_EQ(kept.pixelColor(0, 0), QColor(Qt::red)) << "the picture it started from stays as it was";
}
