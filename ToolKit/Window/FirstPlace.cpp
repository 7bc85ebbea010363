#include "ToolKit/Window/FirstPlace.h"

#include "Platform/X11/FrameExtents.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ToolKit {

QPoint FirstPlace::frameCorner(const QSize& window, const QMargins& frame, const QRect& area)
{
    const QSize outer = window.grownBy(frame);
    return area.topLeft() +
           QPoint(std::max(0, (area.width() - outer.width()) / 2), std::max(0, (area.height() - outer.height()) / 2));
}

void FirstPlace::centre(QWidget* window, const QScreen* screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!window || !screen)
        return;
    QMargins frame;
    const bool framed = !window->windowFlags().testFlag(Qt::FramelessWindowHint);
    if (const auto pixels = framed ? Platform::X11::FrameExtents::ofNewWindow() : std::nullopt) {
        const qreal ratio = screen->devicePixelRatio();
        const auto points = [ratio](int width) { return int(std::lround(width / ratio)); };
        frame = QMargins(points(pixels->left()), points(pixels->top()), points(pixels->right()), points(pixels->bottom()));
    }
    // A top-level window's position is its frame's: the window manager puts
    // the frame's corner there and the window inside it.
    window->move(frameCorner(window->size(), frame, screen->availableGeometry()));
}

} // namespace ToolKit
