#include "ToolKit/SelfTest/WindowPicture.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A view that paints one point-wide stripe ten points from its left edge.
class Stripe : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(10, 0, 1, height()), Qt::red); }
};

} // namespace

TEST(WindowPicture, DrawsAViewAtTwicePixelsAPointWhateverTheScreen)
{
    Stripe view;
    view.resize(100, 50);
    const QImage picture = ToolKit::WindowPicture::of(view);
    EXPECT_EQ(picture.size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(picture.devicePixelRatio(), 2);
    // One point is two pixels, both painted, and no more.
    for (const int x : {20, 21})
        EXPECT_EQ(picture.pixelColor(x, 50), QColor(Qt::red)) << x;
    for (const int x : {19, 22})
        EXPECT_NE(picture.pixelColor(x, 50), QColor(Qt::red)) << x;
}
