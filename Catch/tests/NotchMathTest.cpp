#include "Catch/Panel/NotchLayout.h"
#include "Catch/Panel/NotchMath.h"
#include "Catch/Panel/NotchSpot.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace Catch;

namespace {

const NotchSpot kTall{QSizeF(180, 32), true};
const NotchSpot kShort{QSizeF(180, 20), false};

} // namespace

TEST(NotchMathTest, FarAwayNothingReaches)
{
    EXPECT_EQ(NotchMath::nearness({130, 520}, kTall), 0);
    EXPECT_EQ(NotchMath::drop({130, 520}, kTall).r, 0);
}

TEST(NotchMathTest, AtTheNotchItReachesAllTheWay)
{
    for (const QPointF p : {QPointF(430, 16), QPointF(430, 0), QPointF(430, 96), QPointF(430, -300)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(NotchMath::nearness(p, kTall), 1);
        EXPECT_EQ(NotchMath::drop(p, kTall), (NotchMath::Drop{430, 32 + 36, 26}));
    }
    // Level with the notch and 80 to its side, it still reaches all the way,
    // leaning 0.16 × 80 towards the pointer.
    EXPECT_EQ(NotchMath::nearness({510, 16}, kTall), 1);
    const auto side = NotchMath::drop({510, 16}, kTall);
    EXPECT_NEAR(side.x, 442.8, 1e-9);
    EXPECT_EQ(side.y, 32 + 36);
    EXPECT_EQ(side.r, 26);
}

TEST(NotchMathTest, TheDropLeansTowardsAPointerOnTheWay)
{
    const qreal n = NotchMath::nearness({630, 140}, kTall);
    EXPECT_NEAR(n, 0.5432, 1e-4);
    const auto drop = NotchMath::drop({630, 140}, kTall);
    EXPECT_NEAR(drop.x, 447.4, 0.05);
    EXPECT_NEAR(drop.y, 44.2, 0.05);
    EXPECT_NEAR(drop.r, 17.8, 0.05);
    EXPECT_GT(drop.x, 430);
    EXPECT_LE(drop.x, 494);
    EXPECT_LT(drop.y, 72);
    // The same pointer on the other side leans the other way.
    EXPECT_NEAR(NotchMath::drop({230, 140}, kTall).x, 430 - 17.4, 0.05);
}

TEST(NotchMathTest, ADropBelowAFaintReachHasNoRadius)
{
    // nearness just under 0.05: distance 80 + 340 × 0.951 from the notch's middle.
    const qreal d = 80 + 340 * 0.951;
    EXPECT_EQ(NotchMath::drop({430, 16 + d}, kTall).r, 0);
    const qreal d2 = 80 + 340 * 0.949;
    EXPECT_NEAR(NotchMath::drop({430, 16 + d2}, kTall).r, 8 + 18 * 0.051, 1e-9);
}

TEST(NotchMathTest, CloserReachesFurther)
{
    EXPECT_GT(NotchMath::nearness({430, 16 + 94}, kTall), NotchMath::nearness({430, 16 + 284}, kTall));
}

TEST(NotchMathTest, TheOpeningZone)
{
    struct Case {
        QPointF point;
        const NotchSpot* notch;
        bool in;
    };
    const QList<Case> cases{
        {{430, 40}, &kTall, true},   {{130.5, 81.9}, &kTall, true}, {{130, 40}, &kTall, false},
        {{730, 40}, &kTall, false},  {{729.9, 40}, &kTall, true},   {{430, 82}, &kTall, false},
        {{430, 81.99}, &kTall, true}, {{430, 73.9}, &kShort, true}, {{430, 74}, &kShort, false},
        {{430, -20}, &kTall, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y() << " notch " << c.notch->size.height());
        EXPECT_EQ(NotchMath::inZone(c.point, *c.notch), c.in);
    }
    // A notch exactly 24 tall still opens down to 74.
    EXPECT_TRUE(NotchMath::inZone({430, 73}, NotchSpot{QSizeF(180, 24), false}));
    EXPECT_TRUE(NotchMath::inZone({430, 74}, NotchSpot{QSizeF(180, 25), false}));
}

TEST(NotchMathTest, LeavingTheOpenIsland)
{
    struct Case {
        QPointF point;
        bool left;
    };
    const QList<Case> cases{
        {{150, 300}, false}, {{430, 520}, true}, {{850, 100}, true}, {{30, -80}, false},
        {{29.9, 0}, true},   {{830, 100}, true}, {{829.9, 100}, false}, {{430, 464}, true},
        {{430, 463.9}, false}, {{430, -80.1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(NotchMath::hasLeft(c.point), c.left);
    }
}

TEST(NotchMathTest, IslandsHangFromTheMiddleOfTheTop)
{
    EXPECT_EQ(NotchMath::island(NotchLayout::open), QRectF(110, 0, 640, 384));
    EXPECT_EQ(NotchMath::island(NotchLayout::done), QRectF(160, 0, 540, 112));
    EXPECT_EQ(NotchMath::island({180, 32}), QRectF(340, 0, 180, 32));
}

TEST(NotchMathTest, SolidityGrowsFromTheNotchToTheTarget)
{
    EXPECT_EQ(NotchMath::solidity(32, kTall, NotchLayout::open), 0);
    EXPECT_EQ(NotchMath::solidity(384, kTall, NotchLayout::open), 1);
    EXPECT_DOUBLE_EQ(NotchMath::solidity(208, kTall, NotchLayout::open), 0.5);
    EXPECT_EQ(NotchMath::solidity(500, kTall, NotchLayout::open), 1);
    EXPECT_EQ(NotchMath::solidity(10, kTall, NotchLayout::open), 0);
    EXPECT_EQ(NotchMath::solidity(100, kTall, QSizeF(640, 32)), 0);
    EXPECT_EQ(NotchMath::solidity(100, kTall, QSizeF(640, 20)), 0);
    EXPECT_EQ(NotchMath::solidity(qQNaN(), kTall, NotchLayout::open), 0);
}

TEST(NotchMathTest, TheOthersMakeRoomForTheAimedTile)
{
    struct Case {
        int tile;
        std::optional<int> aimed;
        QSizeF offset;
    };
    const QList<Case> cases{
        {3, std::nullopt, {0, 0}}, {2, 2, {0, 0}},  {0, 1, {-5, 0}}, {2, 1, {5, 0}}, {3, 1, {5, 0}},
        {5, 1, {0, 4}},            {7, 1, {2, 4}},  {4, 1, {-2, 4}}, {1, 5, {0, -4}}, {0, 7, {-2, -4}},
        {6, 4, {5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tile << " for " << c.aimed.value_or(-1));
        EXPECT_EQ(NotchMath::makeRoom(c.tile, c.aimed), c.offset);
    }
}

TEST(NotchMathTest, TilesArriveMiddleFirstRowByRow)
{
    const QList<int> order{1, 2, 0, 3, 5, 6, 4, 7};
    for (int position = 0; position < order.size(); ++position) {
        SCOPED_TRACE(order[position]);
        EXPECT_DOUBLE_EQ(NotchMath::arrival(order[position]), position * 0.032);
    }
    EXPECT_DOUBLE_EQ(NotchMath::arrival(9), 9 * 0.032);
    EXPECT_DOUBLE_EQ(NotchMath::arrival(-1), -0.032);
}

TEST(NotchSpotTest, ARealNotchNeedsAnInsetAndBothSideAreas)
{
    NotchSpot::ScreenTop top;
    top.width = 1512;
    top.safeTop = 32;
    top.leftArea = 662;
    top.rightArea = 665;
    top.statusBar = 37;
    EXPECT_EQ(NotchSpot::measure(top), (NotchSpot{QSizeF(185, 32), true}));

    top.rightArea.reset();
    EXPECT_EQ(NotchSpot::measure(top), (NotchSpot{QSizeF(180, 37), false}));
    top.rightArea = 665;
    top.safeTop = 0;
    EXPECT_EQ(NotchSpot::measure(top), (NotchSpot{QSizeF(180, 37), false}));
    top.statusBar = 0;
    EXPECT_EQ(NotchSpot::measure(top), (NotchSpot{QSizeF(180, NotchSpot::fallbackHeight), false}));
}

TEST(NotchSpotTest, ALinuxScreenGetsTheVirtualNotch)
{
    const NotchSpot spot = NotchSpot::on(QGuiApplication::primaryScreen());
    EXPECT_FALSE(spot.physical);
    EXPECT_EQ(spot.size.width(), 180);
    EXPECT_GT(spot.size.height(), 0);
    EXPECT_EQ(NotchSpot::on(nullptr), (NotchSpot{QSizeF(180, NotchSpot::fallbackHeight), false}));
    // Somewhere just under its top middle opens the island.
    EXPECT_TRUE(NotchMath::inZone({NotchLayout::center, spot.size.height() + 4}, spot));
}

TEST(NotchLayoutTest, FixedMeasures)
{
    EXPECT_EQ(NotchLayout::panel, QSizeF(860, 560));
    EXPECT_EQ(NotchLayout::open, QSizeF(640, 384));
    EXPECT_EQ(NotchLayout::done, QSizeF(540, 112));
    EXPECT_EQ(NotchLayout::tile, QSizeF(140, 128));
    EXPECT_EQ(NotchLayout::center, NotchLayout::panel.width() / 2);
    EXPECT_EQ(NotchLayout::choices, 8);
    EXPECT_EQ(NotchLayout::holdDone, 8.0);
}
