#pragma once

#include <QSizeF>
#include <optional>

class QScreen;

namespace Catch {

// The notch of a screen: its size in points, and whether it is a real notch
// or the virtual one given to a screen without (as wide as 180 points and as
// tall as the bar at the top of the screen).
struct NotchSpot {
    QSizeF size{180, 32};
    bool physical = false;

    // What a screen says about its top edge.
    struct ScreenTop {
        qreal width = 0;                // the screen's width
        qreal safeTop = 0;              // the height the top of the screen keeps clear
        std::optional<qreal> leftArea;  // widths of the usable areas either side of a notch
        std::optional<qreal> rightArea;
        qreal statusBar = 0;            // thickness of the bar at the top
    };

    // The height of a virtual notch when the screen has no bar at the top.
    static constexpr qreal fallbackHeight = 24;
    static constexpr qreal virtualWidth = 180;

    // A real notch when the screen keeps a top inset and reports the areas
    // either side of it; otherwise the virtual notch.
    static NotchSpot measure(const ScreenTop& top);
    // The notch of a screen. Linux screens have no notch: this is the virtual
    // notch, as tall as the desktop's top panel (or fallbackHeight without one).
    static NotchSpot on(const QScreen* screen);

    friend bool operator==(const NotchSpot&, const NotchSpot&) = default;
};

} // namespace Catch
