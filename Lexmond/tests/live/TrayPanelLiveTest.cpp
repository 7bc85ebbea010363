// The grabber's tray panel on a real X11 desktop (openbox, and a panel bar of
// the test's own holding the tray): clicked open from its icon in each corner
// of the screen, the panel lies next to the icon and wholly on the screen's
// free area, clear of the bar.
#include "TrayServices.h"

#include "Lexmond/Controller/AppDelegate.h"
#include "Lexmond/LexmondTool.h"

#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/TrayBar.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using TestSupport::waitFor;

std::string text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where the window lies on the screen, as the X server has it.
QRect onScreen(const QWidget& window)
{
    xcb_connection_t* connection = Platform::X11::qtConnection();
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection,
        xcb_translate_coordinates(connection, xcb_window_t(window.winId()), Platform::X11::qtRootWindow(), 0, 0),
        nullptr);
    const QRect at = reply ? QRect(QPoint(reply->dst_x, reply->dst_y), window.size()) : QRect();
    std::free(reply);
    return at;
}

TEST(TrayPanelLive, thePanelLiesOnTheScreenWhicheverCornerTheIconIsIn)
{
    ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "openbox is needed";
    TestSupport::TrayBar bar;
    ASSERT_TRUE(bar.owns()) << "another tray holds the selection";
    ASSERT_TRUE(waitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); })) << "the tray was never seen";
    Lexmond::LexmondTool tool(servicesWithTray);
    tool.start(false);
    Lexmond::AppDelegate* controller = tool.controller();
    ASSERT_NE(controller, nullptr);
    QSystemTrayIcon* icon = controller->trayItem();
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(waitFor([&] { return bar.takeIcons() == 1; })) << "the tray icon never asked to be docked";
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    TestSupport::XTestInput pointer;

    const struct {
        const char* name;
        bool top;
        bool right;
    } corners[] = {{"top right", true, true}, {"top left", true, false}, {"bottom right", false, true},
                   {"bottom left", false, false}};
    for (const auto& corner : corners) {
        SCOPED_TRACE(corner.name);
        bar.place(corner.top, corner.right);
        const QRect strip = bar.strip();
        const QRect free = corner.top ? whole.adjusted(0, strip.height(), 0, 0) : whole.adjusted(0, 0, 0, -strip.height());
        ASSERT_TRUE(waitFor([&] { return screen->availableGeometry() == free; }))
            << "the desktop never kept the bar's strip free: " << text(screen->availableGeometry());
        ASSERT_TRUE(waitFor([&] {
            const QRect at = icon->geometry();
            return strip.contains(at) && (corner.right ? at.right() > whole.width() - 40 : at.left() < 40);
        })) << "the icon never came to its corner: "
            << text(icon->geometry());
        const QRect iconAt = icon->geometry();

        // Clicked open, as a person does.
        pointer.moveTo(iconAt.center());
        pointer.press();
        pointer.release();
        ASSERT_TRUE(waitFor([&] { return controller->popup() && controller->popup()->isVisible(); }))
            << "a click on the icon never opened the panel";
        QWidget* popup = controller->popup();
        ASSERT_TRUE(TestSupport::waitForExposed(popup));
        // Where the X server has it (this program may hear of the window
        // manager's placing a moment after the window shows).
        const QRect panel = onScreen(*popup);
        EXPECT_EQ(panel.size(), QSize(340, 592));
        EXPECT_TRUE(free.contains(panel)) << "the panel " << text(panel) << " runs off the free area " << text(free);
        EXPECT_FALSE(panel.intersects(strip)) << "the panel lies over the bar";
        // Next to the icon: under it from a top bar, over it from a bottom one.
        const int gap = corner.top ? panel.top() - iconAt.bottom() : iconAt.top() - panel.bottom();
        EXPECT_GT(gap, 0);
        EXPECT_LE(gap, strip.height());
        EXPECT_LE(corner.right ? whole.right() - panel.right() : panel.left() - whole.left(), 8) << "not at the icon's end";

        // A click elsewhere on the desktop closes it.
        pointer.moveTo(QPoint(corner.right ? whole.width() / 4 : whole.width() * 3 / 4, whole.height() / 2));
        pointer.press();
        pointer.release();
        ASSERT_TRUE(TestSupport::waitForXEvents());
        ASSERT_TRUE(waitFor([&] { return !popup->isVisible(); })) << "a click elsewhere never closed the panel";
    }
    tool.stop();
}

} // namespace
