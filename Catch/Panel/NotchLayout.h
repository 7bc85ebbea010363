#pragma once

#include <QRectF>
#include <QSizeF>

namespace Catch {

// The notch panel's fixed measures, in points of the panel's own space: x
// from its left edge, y down from the top of the screen.
struct NotchLayout {
    static constexpr QSizeF panel{860, 560};
    static constexpr QSizeF open{640, 384};
    static constexpr QSizeF done{540, 112};
    static constexpr QSizeF tile{140, 128};
    static constexpr qreal gap = 10;
    static constexpr qreal side = 24;
    static constexpr int choices = 8;
    static constexpr double holdDone = 8.0;
    // x of the notch's centre: the panel hangs centred under it.
    static constexpr qreal center = 430;
};

} // namespace Catch
