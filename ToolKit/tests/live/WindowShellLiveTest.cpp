// Runs under an X server with a window manager, on a laptop's small screen:
// the window every tool's controller makes through the window shell shows
// the first time with its whole frame, title bar and borders, in the middle
// of the screen's free area.
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/FrameCentred.h"
#include "TestSupport/Live/WindowManager.h"
#include "ToolKit/Settings/MemoryDefaults.h"
#include "ToolKit/Window/WindowShell.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace ToolKit;

namespace {

// A tool's controller as the tools write theirs, with a window as tall as
// the editors' that nearly fill a small screen.
class Shell : public WindowShell {
public:
    explicit Shell(QSize content)
        : WindowShell({QStringLiteral("sample"), QStringLiteral("Sample Tool"), content, QSize(),
                       QKeySequence(Qt::CTRL | Qt::Key_0), [settings = std::make_shared<MemoryDefaults>()] { return settings; },
                       QStringLiteral("Sample.MainWindow")},
                      nullptr)
    {
    }
    ~Shell() override { closeShell(); }

    using WindowShell::shellWindow;
    using WindowShell::showWindow;

protected:
    void fillMenu(QMenuBar* bar) override { bar->addMenu(QStringLiteral("File")); }
    QWidget* makeWindow() override { return windowAround(new QWidget); }
};

} // namespace

TEST(WindowShellLive, TheFirstShowCentresTheWholeFrameOnASmallScreen)
{
    ASSERT_EQ(QGuiApplication::platformName(), u"xcb") << "needs an X server";
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on a 1366 × 768 screen";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "no window manager";
    TestSupport::Desktop desktop;
    ASSERT_TRUE(desktop.waitFor([&] { return desktop.windowManagerRuns() && !desktop.workArea().isEmpty(); }))
        << "the window manager never gave the free area";
    const QRect area = desktop.workArea();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }))
        << "this program never saw the free area the window manager gives";

    // A window that nearly fills the screen, and a small one.
    for (const QSize content : {QSize(1120, 700), QSize(640, 400)}) {
        SCOPED_TRACE(content.height());
        Shell shell(content);
        ASSERT_TRUE(shell.showWindow());
        QWidget* window = shell.shellWindow();
        ASSERT_TRUE(TestSupport::waitForExposed(window)) << "the window was never shown";
        ASSERT_TRUE(desktop.waitFor([&] { return desktop.activeTitle() == u"Sample Tool"; }))
            << "the window never became active";
        const auto id = static_cast<xcb_window_t>(window->winId());
        ASSERT_TRUE(desktop.waitFor([&] { return !desktop.frameOf(id).isEmpty(); }))
            << "the window manager never framed the window";
        EXPECT_TRUE(TestSupport::frameCentred(desktop.frameOf(id), area));
    }
}
