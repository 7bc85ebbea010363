#include "Platform/Capture/AreaPicker.h"
#include "Platform/Capture/FrozenScreen.h"
#include "Platform/Capture/MemoryScreenCapture.h"
#include "Platform/Capture/PortalScreenCapture.h"
#include "Platform/Capture/ScreenCapture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

using Platform::AreaPicker;
using Platform::CaptureMode;
using Platform::CaptureOutcome;
using Platform::FrozenScreen;
using Platform::MemoryScreenCapture;
using Platform::PickerWindow;

namespace {

void sendMouse(QWidget* window, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, window->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(window, &event);
}

void drag(QWidget* window, QPointF from, QPointF to)
{
    sendMouse(window, QEvent::MouseButtonPress, from);
    sendMouse(window, QEvent::MouseMove, to);
    sendMouse(window, QEvent::MouseButtonRelease, to);
}

class AreaPickerTest : public ::testing::Test {
protected:
    void begin(QList<QRect> windows = {})
    {
        AreaPicker::Options options;
        options.windowFrames = windows;
        options.showWindows = false;
        picker.begin(screens, options, QPointF(50, 50), [this](std::optional<AreaPicker::Picked> result) {
            ++calls;
            picked = result;
        });
    }

    QList<FrozenScreen> screens{MemoryScreenCapture::plainScreen(QRect(0, 0, 400, 300), 2, 11),
                                MemoryScreenCapture::plainScreen(QRect(400, -100, 300, 200), 1, 12)};
    AreaPicker picker;
    int calls = 0;
    std::optional<AreaPicker::Picked> picked;
};

} // namespace

TEST(FrozenScreen, PixelRectScalesRoundsOutwardsAndCutsAtTheEdges)
{
    struct Case {
        QRectF area;
        QSizeF view;
        QSize picture;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 50, 300, 120}, {1512, 982}, {3024, 1964}, {200, 100, 600, 240}},
        {{100, 50, 300, 120}, {1512, 982}, {1512, 982}, {100, 50, 300, 120}},
        {{1400, 900, 300, 200}, {1512, 982}, {3024, 1964}, {2800, 1800, 224, 164}},
        {{10.25, 0, 10, 10}, {100, 100}, {200, 200}, {20, 0, 21, 20}},
        {{100, 50, 300, 120}, {0, 982}, {3024, 1964}, {}},
        {{2000, 50, 10, 10}, {1512, 982}, {1512, 982}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.x() << "," << c.area.y() << " on " << c.view.width());
        const QRect got = FrozenScreen::pixelRect(c.area, c.view, c.picture);
        if (c.expected.isEmpty())
            EXPECT_TRUE(got.isEmpty());
        else
            EXPECT_EQ(got, c.expected);
    }
}

TEST(FrozenScreen, CutTakesTheDevicePixelsUnderTheArea)
{
    FrozenScreen screen = MemoryScreenCapture::plainScreen(QRect(0, 0, 100, 50), 2, 1);
    screen.picture.setPixelColor(40, 20, Qt::red);  // logical (20, 10)
    const QImage part = screen.cut(QRectF(20, 10, 5, 4));
    ASSERT_EQ(part.size(), QSize(10, 8));
    EXPECT_EQ(part.devicePixelRatio(), 1);
    EXPECT_EQ(part.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(screen.cut(QRectF(200, 0, 10, 10)).isNull());
}

TEST(MemoryScreenCapture, AnswersAsSetAndRecordsTheModes)
{
    MemoryScreenCapture capture;
    capture.setScreens({MemoryScreenCapture::plainScreen(QRect(0, 0, 10, 10), 1, 5)});
    QList<FrozenScreen> frozen;
    capture.freeze([&](QList<FrozenScreen> screens) { frozen = screens; });
    ASSERT_EQ(frozen.size(), 1);
    EXPECT_EQ(frozen.first().displayId, 5u);

    QList<CaptureOutcome::Kind> outcomes;
    capture.capture(CaptureMode::area, nullptr, [&](CaptureOutcome o) { outcomes.append(o.kind); });
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    capture.setOutcome(CaptureOutcome::captured(picture));
    capture.capture(CaptureMode::window, nullptr, [&](CaptureOutcome o) { outcomes.append(o.kind); });
    capture.setUnavailable(QStringLiteral("no screen here"));
    capture.capture(CaptureMode::screen, nullptr, [&](CaptureOutcome o) { outcomes.append(o.kind); });
    EXPECT_EQ(capture.requests(), (QList<CaptureMode>{CaptureMode::area, CaptureMode::window, CaptureMode::screen}));
    EXPECT_EQ(outcomes, (QList<CaptureOutcome::Kind>{CaptureOutcome::Kind::cancelled, CaptureOutcome::Kind::captured,
                                                     CaptureOutcome::Kind::failed}));
}

TEST(ScreenCaptureChoice, EnvironmentChoosesTheStandIn)
{
    EXPECT_NE(dynamic_cast<MemoryScreenCapture*>(Platform::ScreenCapture::make().get()), nullptr);
    qunsetenv("KESP_SCREEN_CAPTURE");
    // Offscreen is no X11 display: only the portal could take pictures here.
    EXPECT_NE(dynamic_cast<Platform::PortalScreenCapture*>(Platform::ScreenCapture::make().get()), nullptr);
    qputenv("KESP_SCREEN_CAPTURE", "memory");
}

TEST_F(AreaPickerTest, ADragGivesItsRectangleMadeWholeOnItsScreen)
{
    begin();
    ASSERT_TRUE(picker.isShowing());
    ASSERT_EQ(picker.windows().size(), 2);
    EXPECT_EQ(picker.windows().at(1)->geometry(), QRect(400, -100, 300, 200));
    drag(picker.windows().at(1), {10.3, 20.7}, {60.5, 50.8});
    EXPECT_FALSE(picker.isShowing());
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->screen, 1);
    EXPECT_EQ(picked->rect, QRect(10, 20, 51, 31));
    EXPECT_EQ(picked->viewSize, QSize(300, 200));
}

TEST_F(AreaPickerTest, SmallDragsClicksRightClicksAndEscapeEndWithNothing)
{
    struct Case {
        const char* name;
        std::function<void(QWidget*)> act;
        bool picks;
    };
    const Case cases[] = {
        {"3.9 wide", [](QWidget* w) { drag(w, {10, 10}, {13.9, 110}); }, false},
        {"click", [](QWidget* w) { drag(w, {10, 10}, {10, 10}); }, false},
        {"exactly 4 x 4", [](QWidget* w) { drag(w, {10, 10}, {14, 14}); }, true},
        {"right click", [](QWidget* w) { sendMouse(w, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton); }, false},
        {"escape",
         [](QWidget* w) {
             QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(w, &key);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls = 0;
        picked.reset();
        begin();
        c.act(picker.windows().first());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(picked.has_value(), c.picks);
        EXPECT_FALSE(picker.isShowing());
    }
}

TEST_F(AreaPickerTest, ADragPastTheEdgeStopsThere)
{
    begin();
    drag(picker.windows().first(), {350, 250}, {900, -40});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->rect, QRect(350, 0, 50, 250));
}

TEST_F(AreaPickerTest, EndsOnceAndIgnoresASecondBegin)
{
    begin();
    int otherCalls = 0;
    picker.begin(screens, {}, {}, [&](std::optional<AreaPicker::Picked>) { ++otherCalls; });
    EXPECT_EQ(picker.windows().size(), 2);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWidget* first = picker.windows().first();
    QApplication::sendEvent(first, &key);
    picker.cancel();
    sendMouse(first, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(AreaPickerTest, AClickOnAWindowPicksItsFrameCutAtTheScreen)
{
    begin({QRect(20, 30, 100, 80), QRect(0, 0, 380, 290), QRect(350, 200, 200, 200)});
    QWidget* first = picker.windows().first();
    sendMouse(first, QEvent::MouseMove, {60, 60});
    EXPECT_EQ(picker.windows().first()->state().window, QRectF(20, 30, 100, 80));  // the top-most under the pointer
    drag(first, {60, 60}, {60, 60});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->rect, QRect(20, 30, 100, 80));

    begin({QRect(350, 200, 200, 200)});
    drag(picker.windows().first(), {380, 250}, {380, 250});
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->rect, QRect(350, 200, 50, 100));
}

TEST_F(AreaPickerTest, ShowsTheFrozenPictureUnderTheArt)
{
    screens.first().picture.fill(QColor(200, 10, 10));
    begin();
    PickerWindow* window = picker.windows().first();
    sendMouse(window, QEvent::MouseButtonPress, {100, 100});
    sendMouse(window, QEvent::MouseMove, {200, 200});
    const QImage shot = window->grab().toImage();
    // Inside the selection the frozen picture shows clear, outside it is dimmed.
    EXPECT_EQ(shot.pixelColor(shot.devicePixelRatio() * 150, shot.devicePixelRatio() * 150), QColor(200, 10, 10));
    const QColor outside = shot.pixelColor(10, 10);
    EXPECT_LT(outside.red(), 190);
    picker.cancel();
}

TEST(PortalScreenCapture, ParentHandleNeedsAnX11Window)
{
    QWidget window;
    EXPECT_TRUE(Platform::PortalScreenCapture::parentHandle(nullptr).isEmpty());
    EXPECT_TRUE(Platform::PortalScreenCapture::parentHandle(&window).isEmpty());  // offscreen
}
