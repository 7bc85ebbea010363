#include "DesignTest.h"

#include "ToolKit/Design/Layout/LayoutWalker.h"
#include "ToolKit/Design/Scrolling/FrostScrollBar.h"

#include <QScrollArea>
#include <QStyleOptionSlider>
#include <QTest>

namespace ToolKit {
namespace {

using Testing::DesignTest;
using Testing::near;

class ScrollBars : public DesignTest {
protected:
    // A scroll area over a column four times taller than its window.
    struct Scrolling {
        QScrollArea area;
        QWidget* content = new QWidget;
        Scrolling()
        {
            content->setMinimumSize(100, 1600);
            area.setWidget(content);
            area.setWidgetResizable(true);
            FrostScrollBar::install(&area);
            area.setAttribute(Qt::WA_DontShowOnScreen);
            area.resize(240, 400);
            area.show();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
        FrostScrollBar* bar() const { return qobject_cast<FrostScrollBar*>(area.verticalScrollBar()); }
    };
};

TEST_F(ScrollBars, EveryScrollAreaGivenThemHasTheDesignsBarsAndTheCheckSeesTheirLook)
{
    Scrolling scrolling;
    ASSERT_NE(scrolling.bar(), nullptr);
    EXPECT_NE(qobject_cast<FrostScrollBar*>(scrolling.area.horizontalScrollBar()), nullptr);
    EXPECT_TRUE(scrolling.bar()->isVisible());
    EXPECT_EQ(scrolling.bar()->width(), FrostScrollBar::thickness);
    EXPECT_EQ(LayoutWalker::walk(scrolling.area), QList<LayoutFinding>());

    // The same area with Qt's own bar is found.
    QScrollArea plain;
    plain.setWidget(new QWidget);
    plain.widget()->setMinimumSize(100, 1600);
    plain.setWidgetResizable(true);
    plain.setAttribute(Qt::WA_DontShowOnScreen);
    plain.resize(240, 400);
    plain.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<LayoutFinding> found = LayoutWalker::walk(plain);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().problem, QStringLiteral("a scroll bar without the design's look"));
}

TEST_F(ScrollBars, HaveNoArrowButtonsAndAThumbAsLongAsThePageShown)
{
    Scrolling scrolling;
    FrostScrollBar* bar = scrolling.bar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->sliderPosition();
    option.rect = bar->rect();
    for (const QStyle::SubControl arrow : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, arrow, bar).isEmpty());
    // 400 of 1600 shown: the thumb is a quarter of the bar, at its top.
    const QRect thumb = bar->thumbRect();
    EXPECT_EQ(thumb.top(), 0);
    EXPECT_NEAR(thumb.height(), bar->height() / 4.0, 2);

    bar->setValue(bar->maximum());
    EXPECT_EQ(bar->thumbRect().bottom(), bar->height() - 1);
}

TEST_F(ScrollBars, ClickingTheTrackPagesAndDraggingTheThumbScrolls)
{
    Scrolling scrolling;
    FrostScrollBar* bar = scrolling.bar();
    ASSERT_EQ(bar->value(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 10));
    EXPECT_EQ(bar->value(), bar->pageStep());

    bar->setValue(0);
    const QPoint grip = bar->thumbRect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 100)), bar->mapToGlobal(QPointF(grip + QPoint(0, 100))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(0, 100));
    // 100 of 400 points of track move the view by a quarter of its 1600.
    EXPECT_NEAR(bar->value(), 400, 40);
    EXPECT_EQ(scrolling.area.widget()->y(), -bar->value());
}

TEST_F(ScrollBars, TheThumbIsDrawnInTheThemesTextColourOnAClearTrack)
{
    Scrolling scrolling;
    FrostScrollBar* bar = scrolling.bar();
    for (const char* theme : {"midnight", "coral"}) {
        SCOPED_TRACE(theme);
        useTheme(QString::fromLatin1(theme));
        QImage picture(bar->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        bar->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        const QRect thumb = bar->thumbRect();
        EXPECT_TRUE(near(picture.pixelColor(thumb.center()), Frost::faded(Frost::text(), FrostScrollBar::restOpacity), 4));
        // Below the thumb the track stays clear.
        EXPECT_EQ(picture.pixelColor(bar->width() / 2, bar->height() - 4).alpha(), 0);
    }
}

} // namespace
} // namespace ToolKit
