#include "DesignTest.h"

#include "ToolKit/Design/Scrolling/FrostScrollFade.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace ToolKit {
namespace {

using Testing::DesignTest;

// A scroll area over an opaque column, shown off screen at 200 × 300.
struct Column {
    QScrollArea area;
    QWidget* content = new QWidget;
    explicit Column(int contentHeight, int rest = 0)
    {
        content->setMinimumSize(100, contentHeight);
        content->setAutoFillBackground(true);
        QPalette opaque = content->palette();
        opaque.setColor(QPalette::Window, Qt::white);
        content->setPalette(opaque);
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.setFrameShape(QFrame::NoFrame);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FrostScrollFade::install(&area, Qt::Vertical, rest);
        area.setAttribute(Qt::WA_DontShowOnScreen);
        area.resize(200, 300);
        area.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    FrostScrollFade* fade() const { return FrostScrollFade::of(&area); }
    // How opaque the view is drawn at a height, in the middle of its width.
    int alphaAt(int y)
    {
        QImage picture(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        area.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        return qAlpha(picture.pixel(100, y));
    }
    // Turns the mouse wheel over the view: negative steps scroll down.
    void wheel(int steps)
    {
        const QPointF at(100, 150);
        QWheelEvent event(at, area.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area.viewport(), &event);
    }
};

class ScrollFade : public DesignTest {};

TEST_F(ScrollFade, FadesOnlyTheEndsBeyondWhichMoreLies)
{
    Column column(1200);
    ASSERT_NE(column.fade(), nullptr);
    // At the start: the foot fades, the head is whole.
    EXPECT_FALSE(column.fade()->moreBefore());
    EXPECT_TRUE(column.fade()->moreAfter());
    EXPECT_EQ(column.alphaAt(2), 255);
    EXPECT_EQ(column.alphaAt(150), 255);
    EXPECT_LT(column.alphaAt(298), 40);
    EXPECT_LT(column.alphaAt(300 - FrostScrollFade::moreLength / 2), 200);

    // Half way down both ends fade.
    column.wheel(-3);
    ASSERT_GT(column.area.verticalScrollBar()->value(), 0);
    ASSERT_LT(column.area.verticalScrollBar()->value(), column.area.verticalScrollBar()->maximum());
    EXPECT_TRUE(column.fade()->moreBefore());
    EXPECT_TRUE(column.fade()->moreAfter());
    EXPECT_LT(column.alphaAt(1), 40);
    EXPECT_LT(column.alphaAt(298), 40);

    // At the end: only the head fades. (A turn of the wheel moves at most a page.)
    for (int turn = 0; turn < 10 && column.area.verticalScrollBar()->value() < column.area.verticalScrollBar()->maximum(); ++turn)
        column.wheel(-3);
    ASSERT_EQ(column.area.verticalScrollBar()->value(), column.area.verticalScrollBar()->maximum());
    EXPECT_TRUE(column.fade()->moreBefore());
    EXPECT_FALSE(column.fade()->moreAfter());
    EXPECT_LT(column.alphaAt(1), 40);
    EXPECT_EQ(column.alphaAt(298), 255);
}

TEST_F(ScrollFade, AColumnThatFitsIsWholeOrKeepsOnlyItsRestingFade)
{
    Column fits(200);
    EXPECT_FALSE(fits.fade()->moreBefore());
    EXPECT_FALSE(fits.fade()->moreAfter());
    EXPECT_TRUE(fits.fade()->stops().isEmpty());
    EXPECT_EQ(fits.alphaAt(298), 255);

    Column resting(200, 6);
    EXPECT_FALSE(resting.fade()->moreAfter());
    EXPECT_EQ(resting.alphaAt(290), 255);
    EXPECT_LT(resting.alphaAt(299), 128);

    // Content that grows past the view brings the longer fade.
    resting.content->setMinimumHeight(900);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(resting.fade()->moreAfter());
    EXPECT_LT(resting.alphaAt(300 - FrostScrollFade::moreLength / 2), 200);
}

} // namespace
} // namespace ToolKit
