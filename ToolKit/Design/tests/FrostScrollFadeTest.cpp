#include "DesignTest.h"

#include "ToolKit/Design/Scrolling/FrostScrollFade.h"
#include "ToolKit/Design/Surfaces/FrostRoot.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace ToolKit {
namespace {

using Testing::DesignTest;

// A themed window holding a scroll area over a white column: the area
// covers the left 200 points of a 300 × 300 window, its view unfilled, so
// the window's background lies behind it.
struct Column {
    FrostRoot root;
    QScrollArea* area = new QScrollArea(&root);
    QWidget* content = new QWidget;
    explicit Column(int contentHeight, int rest = 0, FrostScrollFade::Behind behind = {})
    {
        content->setMinimumSize(100, contentHeight);
        content->setAutoFillBackground(true);
        QPalette white = content->palette();
        white.setColor(QPalette::Window, Qt::white);
        content->setPalette(white);
        area->setWidget(content);
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->viewport()->setAutoFillBackground(false);
        FrostScrollFade::install(area, Qt::Vertical, rest, std::move(behind));
        root.setAttribute(Qt::WA_DontShowOnScreen);
        root.resize(300, 300);
        area->setGeometry(0, 0, 200, 300);
        root.show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    FrostScrollFade* fade() const { return FrostScrollFade::of(area); }
    // How much of the white column shows at a height (1: all of it, 0: only
    // what lies behind), measured against the window beside the area.
    double shows(int y)
    {
        QImage picture(root.size() * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        picture.fill(Qt::transparent);
        root.render(&picture);
        const QColor at = picture.pixelColor(100 * 2, y * 2);
        const QColor behind = picture.pixelColor(250 * 2, y * 2);
        const double whole = 255 - behind.green();
        return whole <= 0 ? 0 : (at.green() - behind.green()) / whole;
    }
    // Turns the mouse wheel over the view: negative steps scroll down.
    void wheel(int steps)
    {
        const QPointF at(100, 150);
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(area->viewport(), &event);
    }
    void wheelToTheEnd()
    {
        // A turn of the wheel moves a page at the most.
        QScrollBar* bar = area->verticalScrollBar();
        for (int turn = 0; turn < 10 && bar->value() < bar->maximum(); ++turn)
            wheel(-3);
    }
};

class ScrollFade : public DesignTest {};

TEST_F(ScrollFade, FadesOnlyTheEndsBeyondWhichMoreLies)
{
    Column column(1200);
    ASSERT_NE(column.fade(), nullptr);
    // At the start: the foot fades into the window, the head is whole.
    EXPECT_FALSE(column.fade()->moreBefore());
    EXPECT_TRUE(column.fade()->moreAfter());
    EXPECT_GT(column.shows(2), 0.95);
    EXPECT_GT(column.shows(150), 0.95);
    EXPECT_LT(column.shows(299), 0.1);
    EXPECT_LT(column.shows(300 - FrostScrollFade::moreLength / 2), 0.7);

    // Half way down both ends fade.
    column.wheel(-3);
    QScrollBar* bar = column.area->verticalScrollBar();
    ASSERT_GT(bar->value(), 0);
    ASSERT_LT(bar->value(), bar->maximum());
    EXPECT_TRUE(column.fade()->moreBefore());
    EXPECT_TRUE(column.fade()->moreAfter());
    EXPECT_LT(column.shows(0), 0.1);
    EXPECT_LT(column.shows(299), 0.1);
    EXPECT_GT(column.shows(150), 0.95);

    // At the end: only the head fades.
    column.wheelToTheEnd();
    ASSERT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(column.fade()->moreBefore());
    EXPECT_FALSE(column.fade()->moreAfter());
    EXPECT_LT(column.shows(0), 0.1);
    EXPECT_GT(column.shows(299), 0.95);
}

TEST_F(ScrollFade, AColumnThatFitsIsWholeOrKeepsOnlyItsRestingFade)
{
    Column fits(200);
    EXPECT_FALSE(fits.fade()->moreBefore());
    EXPECT_FALSE(fits.fade()->moreAfter());
    EXPECT_TRUE(fits.fade()->stops().isEmpty());
    EXPECT_FALSE(fits.fade()->isVisible());

    Column resting(200, 6);
    EXPECT_FALSE(resting.fade()->moreAfter());
    EXPECT_GT(resting.shows(100), 0.95);
    resting.content->setMinimumHeight(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_GT(resting.shows(290), 0.95);
    EXPECT_LT(resting.shows(299), 0.5);

    // Content that grows past the view brings the longer fade.
    resting.content->setMinimumHeight(900);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_TRUE(resting.fade()->moreAfter());
    EXPECT_LT(resting.shows(300 - FrostScrollFade::moreLength / 2), 0.7);
}

TEST_F(ScrollFade, AnAreaMayFadeFurtherThanTheUsualLength)
{
    Column column(1200);
    column.wheelToTheEnd();
    ASSERT_TRUE(column.fade()->moreBefore());
    EXPECT_EQ(column.fade()->fadedBefore(), FrostScrollFade::moreLength);
    EXPECT_EQ(column.fade()->fadedAfter(), 0);
    EXPECT_GT(column.shows(60), 0.95);

    column.fade()->setLength(90);
    EXPECT_EQ(column.fade()->fadedBefore(), 90);
    // Under half shows just past the usual length.
    EXPECT_LT(column.shows(FrostScrollFade::moreLength + 2), 0.5);
    EXPECT_LT(column.shows(60), 0.8);
    EXPECT_GT(column.shows(100), 0.95);

    // A view too short for both ends shares its length between them.
    column.fade()->setLength(200);
    column.wheel(1);
    ASSERT_TRUE(column.fade()->moreBefore() && column.fade()->moreAfter());
    EXPECT_DOUBLE_EQ(column.fade()->fadedBefore(), 150);
    EXPECT_DOUBLE_EQ(column.fade()->fadedAfter(), 150);
}

// The fade paints what lies behind the area, never a colour of its own and
// never a hole: the window's background, or what its caller says lies there.
TEST_F(ScrollFade, FadesIntoWhatLiesBehindTheArea)
{
    Column onWindow(1200);
    QImage picture(onWindow.root.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    onWindow.root.render(&picture);
    const QColor foot = picture.pixelColor(100, 299);
    const QColor beside = picture.pixelColor(250, 299);
    EXPECT_EQ(foot.alpha(), 255) << "no hole at the foot";
    EXPECT_LT(std::abs(foot.red() - beside.red()) + std::abs(foot.green() - beside.green()) +
                  std::abs(foot.blue() - beside.blue()),
              40)
        << foot.name().toStdString() << " is not the window's " << beside.name().toStdString();

    Column onPlate(1200, 0, [](QPainter& painter, const QRectF& rect) { painter.fillRect(rect, Qt::red); });
    QImage plate(onPlate.root.size(), QImage::Format_ARGB32_Premultiplied);
    plate.fill(Qt::transparent);
    onPlate.root.render(&plate);
    const QColor red = plate.pixelColor(100, 299);
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);
    EXPECT_LT(red.blue(), 60);
}

} // namespace
} // namespace ToolKit
