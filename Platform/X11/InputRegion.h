#pragma once

#include <QRect>

class QWindow;

namespace Platform::X11 {

// Where a window takes the mouse: the X server passes clicks, scrolls and
// drops outside the region to whatever lies below (the SHAPE extension's
// input shape; how the window looks is not changed). A drag source asks for
// it too, so files can be dropped only inside.
struct InputRegion {
    // Takes the mouse only inside the rectangle (window coordinates, logical
    // pixels); an empty rectangle passes everything through. False when the
    // window is not on an X11 display.
    static bool set(QWindow* window, const QRect& region);
};

} // namespace Platform::X11
