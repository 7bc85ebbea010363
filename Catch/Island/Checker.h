#pragma once

#include <QRectF>

class QPainter;

namespace Catch {

// The light grey checkerboard that stands for see-through parts, in 6-point
// cells from the top-left corner, the top-left cell dark.
struct Checker {
    static constexpr qreal cell = 6;
    static void paint(QPainter& painter, const QRectF& rect);
};

} // namespace Catch
