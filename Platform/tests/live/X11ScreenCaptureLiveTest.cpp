// Runs under Xvfb: the screens are frozen at their full size with what is on
// them, and shown windows are listed with their frames.
#include "Platform/Capture/X11ScreenCapture.h"

#include "TestSupport/Live/EventWait.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

using TestSupport::waitFor;

TEST(X11ScreenCaptureLive, FreezesEveryScreenWithWhatIsShown)
{
    Platform::X11ScreenCapture capture;
    ASSERT_TRUE(capture.unavailableReason().isEmpty());
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setStyleSheet(QStringLiteral("background: rgb(220, 30, 40)"));
    window.setAutoFillBackground(true);
    window.setGeometry(100, 120, 200, 150);
    window.show();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    std::optional<QList<Platform::FrozenScreen>> frozen;
    capture.freeze([&](QList<Platform::FrozenScreen> screens) { frozen = screens; });
    ASSERT_TRUE(waitFor([&] { return frozen.has_value(); }));
    ASSERT_EQ(frozen->size(), 1);
    const Platform::FrozenScreen& screen = frozen->first();
    EXPECT_EQ(screen.picture.size(), QSize(1280, 800));
    EXPECT_NE(screen.displayId, 0u);
    const QColor inside = screen.picture.pixelColor(200, 200);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.green(), 60);
    const QImage cut = screen.cut(QRectF(110, 130, 20, 10));
    EXPECT_EQ(cut.size(), QSize(20, 10));
    EXPECT_EQ(cut.pixelColor(5, 5), inside);
}
