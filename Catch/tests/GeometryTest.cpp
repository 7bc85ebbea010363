#include "Catch/Panel/NotchPlacement.h"
#include "Platform/Geometry/HalfOpen.h"
#include "Platform/Geometry/YFlip.h"

#include <QList>
#include <QtNumeric>
#include <cmath>
#include <gtest/gtest.h>

using namespace Catch;
using Platform::HalfOpen;
using Platform::YFlip;

TEST(HalfOpenTest, LeftAndTopEdgesAreInsideRightAndBottomEdgesAreNot)
{
    const QRectF rect(10, 20, 100, 50);
    struct Case {
        QPointF point;
        bool inside;
    };
    const QList<Case> cases{
        {{10, 20}, true},    {{60, 45}, true},          {{109.999, 69.999}, true},
        {{110, 45}, false},  {{60, 70}, false},         {{110, 70}, false},
        {{9.999, 45}, false}, {{60, 19.999}, false},    {{qQNaN(), 45}, false},
        {{60, qQNaN()}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(HalfOpen::contains(rect, c.point), c.inside);
    }
}

TEST(HalfOpenTest, AnEmptyRectangleHoldsNothingAndAFlippedOneIsNormalised)
{
    EXPECT_FALSE(HalfOpen::contains(QRectF(5, 5, 0, 10), {5, 6}));
    EXPECT_FALSE(HalfOpen::contains(QRectF(), {0, 0}));
    EXPECT_TRUE(HalfOpen::contains(QRectF(110, 70, -100, -50), {10, 20}));
    EXPECT_FALSE(HalfOpen::contains(QRectF(110, 70, -100, -50), {110, 70}));
}

TEST(YFlipTest, TheTopOfAYUpScreenIsTheTopOfAQtScreen)
{
    const qreal span = 982;  // a 1512 x 982 screen
    // The bottom-left origin is Qt's bottom-left corner.
    EXPECT_EQ(YFlip::point({0, 0}, span), QPointF(0, 982));
    // A point 10 below the top edge.
    EXPECT_EQ(YFlip::point({700, 972}, span), QPointF(700, 10));
    // A 24-point bar along the top.
    EXPECT_EQ(YFlip::rect(QRectF(0, 958, 1512, 24), span), QRectF(0, 0, 1512, 24));
    // The step is its own inverse.
    const QRectF any(13, 17, 40, 60);
    EXPECT_EQ(YFlip::rect(YFlip::rect(any, span), span), any);
    EXPECT_EQ(YFlip::point(YFlip::point({3, 4}, span), span), QPointF(3, 4));
}

TEST(NotchPlacementTest, ThePanelHangsCentredFromTheTopOfItsScreen)
{
    EXPECT_EQ(NotchPlacement::panelFrame(QRectF(0, 0, 1512, 982)), QRectF(326, 0, 860, 560));
    // A second screen to the right, lower down.
    EXPECT_EQ(NotchPlacement::panelFrame(QRectF(1512, 100, 1920, 1080)), QRectF(1512 + 960 - 430, 100, 860, 560));
}

TEST(NotchPlacementTest, APointerBecomesAPanelPointAsTheYUpRuleSays)
{
    // The rule written for a bottom-left origin: (s.x − panel minX, panel maxY − s.y).
    const qreal span = 1080;  // the desktop's height
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF panel = NotchPlacement::panelFrame(screen);
    const QRectF panelUp = YFlip::rect(panel, span);
    for (const QPointF desktop : {QPointF(960, 20), QPointF(530, 0), QPointF(1200, 500), QPointF(0, 1079)}) {
        SCOPED_TRACE(testing::Message() << desktop.x() << "," << desktop.y());
        const QPointF up = YFlip::point(desktop, span);
        const QPointF byRule(up.x() - panelUp.left(), panelUp.top() + panelUp.height() - up.y());
        const QPointF island = NotchPlacement::islandPoint(desktop, panel);
        EXPECT_EQ(island, byRule);
        EXPECT_EQ(NotchPlacement::desktopPoint(island, panel), desktop);
    }
    // The screen's top centre is the notch's centre at the panel's top.
    EXPECT_EQ(NotchPlacement::islandPoint({960, 0}, panel), QPointF(430, 0));
}
