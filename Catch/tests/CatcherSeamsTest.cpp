// The desktop services the catcher stands on, where they can be tried
// without an X server: the program's own mouse events, and what the X11
// pieces say on a desktop that is not X11.
#include "Catch/Catcher/NotchCatcher.h"
#include "Platform/Input/QtMouseMonitor.h"
#include "Platform/X11/DragWatcher.h"
#include "Platform/X11/InputRegion.h"
#include "Platform/X11/X11MouseMonitor.h"
#include "Platform/X11/X11Pasteboard.h"
#include "TestTools.h"
#include "ToolKit/Settings/MemoryDefaults.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

using Platform::MouseMonitor;

namespace {

QMouseEvent mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), button, buttons, Qt::NoModifier);
}

} // namespace

TEST(CatcherSeams, TheLocalMonitorSeesTheProgramsOwnLeftButtonOncePerEvent)
{
    Platform::QtMouseMonitor monitor;
    QList<MouseMonitor::Event> seen;
    ASSERT_TRUE(monitor.install([&](MouseMonitor::Event event) { seen.append(event); }));
    QWindow window;

    struct Case {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
        std::optional<MouseMonitor::Event> expected;
    };
    const QList<Case> cases{
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, MouseMonitor::Event::leftDown},
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, MouseMonitor::Event::leftDragged},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, MouseMonitor::Event::leftUp},
        {QEvent::MouseMove, Qt::NoButton, Qt::NoButton, MouseMonitor::Event::moved},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        seen.clear();
        QMouseEvent event = mouse(c.type, c.button, c.buttons);
        QApplication::sendEvent(&window, &event);
        if (c.expected)
            EXPECT_EQ(seen, QList<MouseMonitor::Event>{*c.expected});
        else
            EXPECT_TRUE(seen.isEmpty());
    }

    monitor.remove();
    seen.clear();
    QMouseEvent press = mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    QApplication::sendEvent(&window, &press);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_FALSE(monitor.isInstalled());
}

TEST(CatcherSeams, WithoutX11TheDragWatchersPiecesSayWhyAndReadNothing)
{
    auto watcher = std::make_shared<Platform::X11::DragWatcher>();
    Platform::X11::X11MouseMonitor monitor(watcher);
    EXPECT_FALSE(monitor.unavailableReason().isEmpty());
    EXPECT_FALSE(monitor.install([](MouseMonitor::Event) {}));
    EXPECT_FALSE(monitor.isInstalled());
    const Platform::X11::X11Pasteboard board(watcher);
    EXPECT_EQ(board.changeCount(), 0);
    EXPECT_TRUE(board.items().isEmpty());
    EXPECT_TRUE(board.types().isEmpty());
    EXPECT_TRUE(board.promiseReceivers().isEmpty());
    QWindow window;
    EXPECT_FALSE(Platform::X11::InputRegion::set(&window, QRect(0, 0, 10, 10)));
}

TEST(CatcherSeams, OnADesktopThatIsNotX11CatchingStaysOffAndSaysWhy)
{
    Catch::NotchCatcher catcher(std::make_shared<TestProvider>(), std::make_shared<ToolKit::MemoryDefaults>(),
                                QStringLiteral("catch.enabled"));
    QSignalSpy unavailable(&catcher, &Catch::NotchCatcher::unavailable);
    catcher.start();
    EXPECT_FALSE(catcher.isStarted());
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_TRUE(catcher.unavailableReason().contains(QStringLiteral("X11"))) << catcher.unavailableReason().toStdString();
    catcher.tryOut({});
    EXPECT_EQ(catcher.session(), 0);
}
