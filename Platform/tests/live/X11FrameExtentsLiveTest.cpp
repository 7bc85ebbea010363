// Runs under an X server of its own: the frame a window manager puts round
// a new window is asked of it once, and the answer is kept for the rest of
// the run, so no later first show opens a connection and a stand-in window
// of its own again.
#include "Platform/X11/FrameExtents.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/WindowManager.h"

#include <gtest/gtest.h>

using Platform::X11::FrameExtents;

TEST(X11FrameExtentsLive, TheWindowManagersAnswerIsKeptForTheRun)
{
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.isUsable()) << "needs an X11 display";
    ASSERT_FALSE(desktop.windowManagerRuns()) << "the test starts the window manager itself";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "no window manager";
    const std::optional<QMargins> first = FrameExtents::ofNewWindow();
    ASSERT_TRUE(first.has_value()) << "the window manager never said how wide its frame is";
    EXPECT_GT(first->top(), 0) << "a title bar has a height";

    // Gone, it could answer no more: what is given now is what was kept.
    windowManager.stop();
    ASSERT_TRUE(desktop.waitFor([&] { return !desktop.windowManagerRuns(); })) << "the window manager never left";
    EXPECT_EQ(FrameExtents::ofNewWindow(), first);
}
