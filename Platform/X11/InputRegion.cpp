#include "Platform/X11/InputRegion.h"

#include "Platform/X11/XcbAtoms.h"

#include <QWindow>

#include <xcb/shape.h>

#include <cmath>

namespace Platform::X11 {

bool InputRegion::set(QWindow* window, const QRect& region)
{
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window || !window->handle())
        return false;
    // The server counts device pixels; Qt's geometry is logical.
    const qreal scale = window->devicePixelRatio();
    xcb_rectangle_t rectangle{0, 0, 0, 0};
    uint32_t count = 0;
    if (!region.isEmpty()) {
        rectangle.x = static_cast<int16_t>(std::floor(region.x() * scale));
        rectangle.y = static_cast<int16_t>(std::floor(region.y() * scale));
        rectangle.width = static_cast<uint16_t>(std::ceil(region.width() * scale));
        rectangle.height = static_cast<uint16_t>(std::ceil(region.height() * scale));
        count = 1;
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED,
                         static_cast<xcb_window_t>(window->winId()), 0, 0, count, &rectangle);
    xcb_flush(connection);
    return true;
}

} // namespace Platform::X11
