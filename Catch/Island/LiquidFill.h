#pragma once

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace Catch {

// The teal water that rises in the tile whose job is running: its surface
// sits at the fill level with a wave of 4 points, one and a half wavelengths
// across, moving at 6 radians a second.
struct LiquidFill {
    // The water's outline at a level (0 empty, 1 full) and a time in seconds.
    static QPainterPath path(const QRectF& rect, qreal level, double time);
    static void paint(QPainter& painter, const QRectF& rect, qreal level, double time);
};

} // namespace Catch
