#include "Lexmond/Controller/PopupPlace.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

using Lexmond::PopupPlace;

// The tray panel on a laptop's 1366 × 768 screen, with the tray in a bar at
// each edge and the icon at each end of it: the panel lies wholly on the
// screen's free area, next to the icon.
TEST(PopupPlace, thePanelLiesOnTheFreeAreaWhereverTheIconIs)
{
    const QSize panel(340, 592);
    const QRect screen(0, 0, 1366, 768);
    const QRect underTopBar(0, 28, 1366, 740);
    const QRect overBottomBar(0, 0, 1366, 740);
    const QRect besideLeftBar(40, 0, 1326, 768);
    const QRect besideRightBar(0, 0, 1326, 768);
    const struct {
        const char* name;
        QRect icon;
        QRect area;
        QPoint expected;
    } cases[] = {
        {"top right", QRect(1320, 3, 22, 22), underTopBar, QPoint(1026, 29)},
        {"top left", QRect(12, 3, 22, 22), underTopBar, QPoint(0, 29)},
        {"top middle", QRect(672, 3, 22, 22), underTopBar, QPoint(512, 29)},
        {"bottom right", QRect(1320, 743, 22, 22), overBottomBar, QPoint(1026, 743 - 4 - 592)},
        {"bottom left", QRect(12, 743, 22, 22), overBottomBar, QPoint(0, 743 - 4 - 592)},
        {"left bar, low", QRect(9, 700, 22, 22), besideLeftBar, QPoint(40, 700 - 4 - 592)},
        {"right bar, high", QRect(1335, 40, 22, 22), besideRightBar, QPoint(1326 - 340, 40 + 22 + 4)},
        // A tray that reserves nothing: the panel is still on the screen.
        {"bottom right, nothing reserved", QRect(1340, 746, 22, 22), screen, QPoint(1026, 746 - 4 - 592)},
        {"no icon known", QRect(), underTopBar, QPoint(1366 - 8 - 340, 28 + 8)},
        {"an empty icon", QRect(1320, 3, 0, 0), underTopBar, QPoint(1366 - 8 - 340, 28 + 8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PopupPlace::topLeft(c.icon, panel, c.area);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(c.area.contains(QRect(at, panel)));
        EXPECT_FALSE(QRect(at, panel).intersects(c.icon)) << "the panel covers its icon";
    }
}

// On a screen too small for it the panel keeps its top-left corner on the
// screen, so its header and tabs can be reached.
TEST(PopupPlace, aPanelLargerThanTheAreaKeepsItsTopLeftCornerOnIt)
{
    const QRect area(100, 50, 300, 400);
    EXPECT_EQ(PopupPlace::topLeft(QRect(380, 60, 22, 22), QSize(340, 592), area), QPoint(100, 50));
    EXPECT_EQ(PopupPlace::topLeft(QRect(110, 420, 22, 22), QSize(340, 592), area), QPoint(100, 50));
}
