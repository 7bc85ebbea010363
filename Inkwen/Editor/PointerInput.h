#pragma once

#include <QPointF>

namespace Inkwen {

// One pointer event over the canvas, in picture pixels.
struct PointerInput {
    QPointF point;       // not clamped: it may lie outside the picture
    bool shift = false;  // Shift is held
    int clickCount = 1;  // 2 for a double click; drags and releases carry 1
    double reach = 7;    // hit-test tolerance: 7 view points in picture pixels
};

} // namespace Inkwen
