#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace ToolKit {

// Where a window shows the first time, before it has a place of its own: its
// frame (the window manager's title bar and borders round it) in the middle
// of the screen's free area, clear of panels and docks.
struct FirstPlace {
    // The frame's top-left corner for a window of that size inside that
    // frame, centred in the area; a frame larger than the area keeps its
    // top-left corner in it, so the title bar stays within reach.
    static QPoint frameCorner(const QSize& window, const QMargins& frame, const QRect& area);
    // Centres the window's frame on the screen (the primary one when none is
    // given). The window manager is asked how wide its frame is (a window
    // without a frame has none); without an answer the window itself is
    // centred. Call it before the window's first show, once it has its size.
    static void centre(QWidget* window, const QScreen* screen = nullptr);
};

} // namespace ToolKit
