// Where a window's frame goes the first time it shows: centred in the free
// area with the window manager's frame counted in, and never with its title
// bar out of the area when the frame is larger than the area.
#include "ToolKit/Window/FirstPlace.h"

#include <gtest/gtest.h>

using ToolKit::FirstPlace;

TEST(FirstPlace, TheFrameIsCentredInTheFreeAreaAndKeepsItsTitleBarInIt)
{
    const struct {
        const char* name;
        QSize window;
        QMargins frame;
        QRect area;
        QPoint corner;
    } cases[] = {
        {"an editor on a small screen", {1120, 740}, {1, 20, 1, 5}, {0, 0, 1366, 768}, {122, 1}},
        {"below a panel at the top", {900, 600}, {1, 20, 1, 5}, {0, 28, 1366, 740}, {232, 85}},
        {"beside a dock on the left", {640, 400}, {4, 30, 4, 4}, {48, 0, 1232, 800}, {48 + 292, 183}},
        {"no frame", {640, 400}, {}, {0, 0, 1366, 768}, {363, 184}},
        {"taller than the area", {1120, 740}, {1, 20, 1, 5}, {0, 0, 1280, 720}, {79, 0}},
        {"larger both ways", {1400, 900}, {1, 20, 1, 5}, {0, 28, 1366, 740}, {0, 28}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint corner = FirstPlace::frameCorner(c.window, c.frame, c.area);
        EXPECT_EQ(corner.x(), c.corner.x());
        EXPECT_EQ(corner.y(), c.corner.y());
    }
}
