// Runs on an X server of its own on a laptop's small screen (1366 × 768),
// once with openbox and once with no window manager at all, each in a
// program of its own: the shelf's settings window shows the first time in
// the middle of the free area at the size it shows at, its frame whole.
#include "Holdra/Panel/ShelfController.h"
#include "Holdra/Settings/MemoryStore.h"
#include "Platform/X11/XcbAtoms.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/FrameCentred.h"
#include "TestSupport/Live/WindowManager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace Holdra;

namespace {

class SettingsWindowLive : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Platform::X11::qtConnection()) << "needs an X11 display";
        ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on a 1366 × 768 screen";
        ASSERT_TRUE(shelf.isValid());
    }
    void TearDown() override
    {
        controller.reset();
        windowManager.stop();
    }

    // Opens the settings as the menu does, and gives the window once it shows.
    QWidget* showSettings()
    {
        controller = std::make_unique<ShelfController>(shelf.path(), std::make_unique<MemoryStore>(), ShelfServices::system());
        controller->start(false, false);
        controller->showSettings();
        QWidget* window = controller->settingsWindow();
        if (!window || !TestSupport::waitForExposed(window))
            return nullptr;
        return window;
    }

    QTemporaryDir shelf;
    TestSupport::WindowManager windowManager;
    TestSupport::Desktop desktop;
    std::unique_ptr<ShelfController> controller;
};

} // namespace

TEST_F(SettingsWindowLive, TheFirstShowCentresTheWholeFrameUnderAWindowManager)
{
    ASSERT_TRUE(windowManager.ensure()) << "no window manager";
    ASSERT_TRUE(desktop.waitFor([&] { return desktop.windowManagerRuns() && !desktop.workArea().isEmpty(); }))
        << "the window manager never gave the free area";
    const QRect area = desktop.workArea();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }))
        << "this program never saw the free area the window manager gives";

    QWidget* window = showSettings();
    ASSERT_TRUE(window) << "the settings window was never shown";
    const auto id = static_cast<xcb_window_t>(window->winId());
    ASSERT_TRUE(desktop.waitFor([&] { return !desktop.frameOf(id).isEmpty(); }))
        << "the window manager never framed the window";
    EXPECT_EQ(desktop.placeOf(id).size(), window->size());
    EXPECT_TRUE(TestSupport::frameCentred(desktop.frameOf(id), area));
}

TEST_F(SettingsWindowLive, TheFirstShowCentresTheWindowWithoutAWindowManager)
{
    ASSERT_FALSE(desktop.windowManagerRuns()) << "runs on a bare X server";
    QWidget* window = showSettings();
    ASSERT_TRUE(window) << "the settings window was never shown";
    const auto id = static_cast<xcb_window_t>(window->winId());
    EXPECT_EQ(desktop.placeOf(id).size(), window->size());
    EXPECT_TRUE(TestSupport::frameCentred(desktop.placeOf(id), QRect(QPoint(0, 0), QSize(1366, 768))));
}
