#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace Inkwen {

// A grip of a mark or of the crop rectangle: the two ends of a straight mark,
// or one of eight places on a rectangle.
enum class Handle { start, end, topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left };

struct Handles {
    static const QList<Handle>& all();
    static Handle opposite(Handle handle);
    static QPointF point(Handle handle, const QRectF& rect);
    // topLeft, topRight, bottomRight, bottomLeft.
    static const QList<Handle>& corners();
    // The corners, then top, right, bottom, left: the order decides ties.
    static const QList<Handle>& boxHandles();
    static bool isCorner(Handle handle);
    // The nearest of the eight box handles within reach (a distance equal
    // to reach counts); the first in the list on a tie.
    static std::optional<Handle> nearest(const QRectF& rect, const QPointF& point, double reach);
};

} // namespace Inkwen
