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
