#pragma once

#include "Kadrel/Settings/FrameSettings.h"

#include <QRectF>
#include <QSizeF>

namespace Kadrel {

// The geometry of a framed picture, in pixels of the full-size output (which
// are the screenshot's own pixels), origin at the top left, y down.
struct Layout {
    QSizeF canvas;
    QRectF card;            // screenshot, inset margin and title bar
    QRectF image;           // the screenshot at its own pixel size
    double titleBarHeight = 0;
    double cardRadius = 0;
    double imageRadius = 0; // 0: the screenshot is clipped only by the card
    double borderWidth = 0;
    double unit = 1;

    Layout() = default;
    // The screenshot's pixel size and its unit (pixels per point).
    Layout(const FrameSettings& settings, double width, double height, double unit);

    friend bool operator==(const Layout&, const Layout&) = default;
};

} // namespace Kadrel
