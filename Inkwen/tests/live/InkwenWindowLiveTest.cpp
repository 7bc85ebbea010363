// Runs under an X server: the editor's window is mapped when the tool opens a
// picture, shows it, and the notch's "Mark it up" job opens the same window;
// under a window manager, that window comes back where the user left it.

#include "Inkwen/Editor/Editor.h"
#include "Inkwen/InkwenTool.h"
#include "Inkwen/Window/Controller.h"
#include "TestSupport/Live/Desktop.h"
#include "TestSupport/Live/EventWait.h"
#include "TestSupport/Live/FrameCentred.h"
#include "TestSupport/Live/WindowManager.h"
#include "TestSupport/Live/XTestInput.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

using namespace Inkwen;

TEST(InkwenWindowLiveTest, OpensMapsAndShowsThePicture)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Drawn shot.png"));
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    ASSERT_TRUE(picture.save(path));
    const QList<QUrl> files = {QUrl::fromLocalFile(path)};

    InkwenTool tool;
    tool.start(true);
    tool.open(files);
    QWidget* window = tool.controller()->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    EXPECT_EQ(window->windowHandle()->title(), u"Inkwen");
    ASSERT_TRUE(tool.editor()->document());
    EXPECT_EQ(tool.editor()->source().name, u"Drawn shot");
    EXPECT_EQ(tool.editor()->document()->sheet().picture.pixelSize(), QSize(640, 400));

    // What the notch does with the editor's one job: open the tool with the file.
    const auto jobs = ToolKit::ToolType::of<InkwenTool>().fileJobs(files);
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs.first().title, u"Mark it up");
    ASSERT_TRUE(jobs.first().opens);
    window->hide();
    tool.open(files);
    EXPECT_EQ(tool.controller()->window(), window) << "the same window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 30000));
    tool.stop();
    EXPECT_EQ(tool.controller(), nullptr);
}

// Places in failures as numbers.
inline void PrintTo(const QRect& r, std::ostream* out)
{
    *out << r.x() << ',' << r.y() << ' ' << r.width() << " × " << r.height();
}
inline void PrintTo(const QSize& s, std::ostream* out) { *out << s.width() << " × " << s.height(); }

namespace {

QList<QUrl> drawnPicture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("Moved shot.png"));
    QImage picture(480, 300, QImage::Format_RGB32);
    picture.fill(QColor(200, 90, 40));
    return picture.save(path) ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{};
}

// Counts the times the window manager took the keyboard from our windows, as
// it does when a move or resize by the frame begins (openbox grabs pointer
// and keyboard together): a window of ours that has the focus is told it
// lost it to a grab.
class KeyboardTaken : public QAbstractNativeEventFilter {
public:
    KeyboardTaken() { QCoreApplication::instance()->installNativeEventFilter(this); }
    ~KeyboardTaken() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    int count() const { return m_count; }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_FOCUS_OUT
            && reinterpret_cast<const xcb_focus_out_event_t*>(event)->mode == XCB_NOTIFY_MODE_GRAB)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// Starts the tool and opens it with the file, as a drop on "Mark it up" does;
// whether its window came up and became the active one.
testing::AssertionResult opensActive(InkwenTool& tool, const QList<QUrl>& files, TestSupport::Desktop& desktop)
{
    tool.start(true);
    tool.open(files);
    const QWidget* window = tool.controller()->window();
    if (!window)
        return testing::AssertionFailure() << "the tool made no window";
    if (!TestSupport::waitForExposed(window))
        return testing::AssertionFailure() << "the window was never shown";
    if (!desktop.waitFor([&] { return desktop.activeTitle() == u"Inkwen"; }))
        return testing::AssertionFailure() << "the window never became active";
    return testing::AssertionSuccess();
}

} // namespace

// Moved by its title bar and resized with Alt and the right button, closed
// with Ctrl+W and opened again by the notch's job while the program runs:
// the window is where and as big as it was left. Its very first show is in
// the middle of the screen.
TEST(InkwenWindowLiveTest, ComesBackWhereItWasLeftAfterCtrlW)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "no window manager";
    TestSupport::Desktop desktop;
    TestSupport::XTestInput input;
    InkwenTool::defaults()->removeObject(QStringLiteral("Inkwen.MainWindow"));
    QTemporaryDir dir;
    const QList<QUrl> files = drawnPicture(dir);
    ASSERT_FALSE(files.isEmpty());

    InkwenTool tool;
    ASSERT_TRUE(opensActive(tool, files, desktop));
    QWidget* window = tool.controller()->window();
    // The frame the window manager drew around it is known once it has said so.
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->frameGeometry() != window->geometry(); }))
        << "the window manager never framed the window";

    const QRect area = window->screen()->availableGeometry();
    const QRect first = window->frameGeometry();
    const QSize frame = first.size() - window->size();
    EXPECT_LE(std::abs(first.center().x() - area.center().x()), frame.width() / 2 + 1) << "not centred across";
    EXPECT_LE(std::abs(first.center().y() - area.center().y()), frame.height() / 2 + 1) << "not centred down";

    // Moved by the title bar, as a person drags it.
    const QPoint grip(first.left() + first.width() / 3, first.top() + (window->geometry().top() - first.top()) / 2);
    const QPoint moveBy(-140, -60);
    input.moveTo(grip);
    ASSERT_TRUE(TestSupport::waitForXEvents());
    input.press();
    // Each step waits until the window manager has followed it, as a person
    // watches the window do. The first step past its threshold starts the
    // move, which it begins by taking pointer and keyboard; only what comes
    // after that is its move. Steps sent on before it had begun went to the
    // frame and were lost, and a whole gesture it read only once it was over
    // left it missing the next press on the frame.
    KeyboardTaken taken;
    int moveStep = 0;
    const int takenBeforeMove = taken.count();
    // Where the X server has the window: openbox tells the window where it
    // is moved only once the move is over.
    const auto onScreen = [&] {
        xcb_connection_t* connection = input.connection();
        xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window->winId(), input.root(), 0, 0), nullptr);
        const QPoint at = reply ? QPoint(reply->dst_x, reply->dst_y) : QPoint(-1, -1);
        std::free(reply);
        return at;
    };
    const QPoint startsAt = onScreen();
    const auto followsTheMove = [&] {
        if (++moveStep == 1)
            return TestSupport::waitFor([&] { return taken.count() > takenBeforeMove; });
        return TestSupport::waitFor([&] { return onScreen() == startsAt + (input.pointer() - grip); });
    };
    ASSERT_TRUE(input.glide(grip, grip + moveBy, 12, followsTheMove))
        << "the window never followed the move: " << testing::PrintToString(window->frameGeometry());
    input.release();
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->frameGeometry() == first.translated(moveBy); }))
        << "the window manager never moved the window: " << testing::PrintToString(window->frameGeometry());
    // The window is where the last step took it before the window manager
    // has read the release and let the pointer go.
    ASSERT_TRUE(input.waitUntilPointerFree()) << "the window manager never ended the move";

    // Made smaller with Alt and the right button held near its bottom right
    // corner, which the window manager resizes by that corner.
    const QRect moved = window->frameGeometry();
    const QPoint corner = window->geometry().bottomRight() - QPoint(20, 20);
    const QSize shrinkBy(-90, -50);
    const xcb_keycode_t alt = input.keycode(XK_Alt_L);
    ASSERT_NE(alt, 0);
    input.moveTo(corner);
    ASSERT_TRUE(TestSupport::waitForXEvents());
    input.key(alt, true);
    input.press(3);
    const QSize movedSize = window->size();
    const int takenBeforeResize = taken.count();
    const auto followsTheResize = [&] {
        if (taken.count() == takenBeforeResize)
            return TestSupport::waitFor([&] { return taken.count() > takenBeforeResize; });
        const QPoint by = input.pointer() - corner;
        return TestSupport::waitFor([&] { return window->size() == movedSize + QSize(by.x(), by.y()); });
    };
    const bool resized =
        input.glide(corner, corner + QPoint(shrinkBy.width(), shrinkBy.height()), 10, followsTheResize)
        && TestSupport::waitFor([&] { return window->size() == movedSize + shrinkBy; });
    input.release(3);
    input.key(alt, false);
    ASSERT_TRUE(resized) << "the window never followed the resize: " << testing::PrintToString(window->frameGeometry());
    ASSERT_TRUE(TestSupport::waitFor([&] { return window->frameGeometry() == QRect(moved.topLeft(), moved.size() + shrinkBy); }))
        << "the window manager never resized the window: " << testing::PrintToString(window->frameGeometry());
    // Keys pressed before the window manager lets go would go to it.
    ASSERT_TRUE(input.waitUntilPointerFree()) << "the window manager never ended the resize";
    ASSERT_TRUE(TestSupport::waitFor([&] { return !desktop.activeTitle().isEmpty() && desktop.activeHasFocus(); }));
    const QRect left = window->frameGeometry();
    const QSize leftSize = window->size();

    // Closed with Ctrl+W.
    ASSERT_TRUE(input.pressKeys({XK_Control_L, XK_w}));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !window->isVisible(); })) << "Ctrl+W never closed the window";
    ASSERT_TRUE(desktop.waitFor([&] { return !desktop.titles().contains(QStringLiteral("Inkwen")); }))
        << "the window manager still lists the window";

    // A drop on "Mark it up": the notch opens the tool with the file.
    const auto jobs = ToolKit::ToolType::of<InkwenTool>().fileJobs(files);
    ASSERT_EQ(jobs.size(), 1);
    ASSERT_TRUE(jobs.first().opens);
    tool.open(files);
    ASSERT_EQ(tool.controller()->window(), window) << "the same window";
    ASSERT_TRUE(TestSupport::waitForExposed(window)) << "the window was never shown again";
    ASSERT_TRUE(desktop.waitFor([&] { return desktop.activeTitle() == u"Inkwen"; }));
    // Once the window manager has framed and placed it again.
    TestSupport::waitFor([&] { return window->frameGeometry() == left && window->size() == leftSize; });
    EXPECT_EQ(window->frameGeometry(), left) << "not where it was left";
    EXPECT_EQ(window->size(), leftSize) << "not as big as it was left";
    tool.stop();
}

// The very first show on a laptop's small screen: the whole frame, the
// window manager's title bar and borders with the window, lies inside the
// screen's free area, in its middle.
TEST(InkwenWindowLiveTest, TheFirstShowCentresTheWholeFrameOnASmallScreen)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X server";
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768)) << "runs on a 1366 × 768 screen";
    TestSupport::WindowManager windowManager;
    ASSERT_TRUE(windowManager.ensure()) << "no window manager";
    TestSupport::Desktop desktop;
    InkwenTool::defaults()->removeObject(QStringLiteral("Inkwen.MainWindow"));
    QTemporaryDir dir;
    const QList<QUrl> files = drawnPicture(dir);
    ASSERT_FALSE(files.isEmpty());
    // The free area as the window manager gives it, and as this program sees it.
    ASSERT_TRUE(desktop.waitFor([&] { return desktop.windowManagerRuns() && !desktop.workArea().isEmpty(); }))
        << "the window manager never gave the free area";
    const QRect area = desktop.workArea();
    ASSERT_TRUE(TestSupport::waitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry() == area; }))
        << testing::PrintToString(QGuiApplication::primaryScreen()->availableGeometry()) << " is not "
        << testing::PrintToString(area);

    InkwenTool tool;
    ASSERT_TRUE(opensActive(tool, files, desktop));
    QWidget* window = tool.controller()->window();
    const auto id = static_cast<xcb_window_t>(window->winId());
    ASSERT_TRUE(desktop.waitFor([&] { return !desktop.frameOf(id).isEmpty(); }))
        << "the window manager never framed the window";

    EXPECT_TRUE(TestSupport::frameCentred(desktop.frameOf(id), area));
    tool.stop();
}
