#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>

namespace Inkwen {

// The pure geometry of marks, in picture pixels (y downwards). Rectangles
// handed in and out are normalised (non-negative width and height).

double distanceToSegment(const QPointF& point, const QPointF& from, const QPointF& to);
// Infinity for no points.
double distanceToPolyline(const QPointF& point, const QList<QPointF>& points);
double distanceToRectOutline(const QPointF& point, const QRectF& rect);
// To the ellipse inscribed in the rectangle.
double distanceToEllipse(const QPointF& point, const QRectF& rect);

// The point projected onto the nearest of the eight 45° directions from the
// anchor.
QPointF snappedToAngle(const QPointF& point, const QPointF& anchor);
// A line's moving end while drawing: kept on the picture, and with Shift on
// the 45° ray, stopped where that ray leaves the picture.
QPointF constrainedLineEnd(const QPointF& point, const QPointF& anchor, bool shift, const QSize& picture);
// A box's moving corner: kept on the picture, and with Shift a square that
// fits in the room towards the pointer.
QPointF constrainedBoxCorner(const QPointF& point, const QPointF& anchor, bool shift, const QSize& picture);

struct ArrowHead {
    QPointF shaftEnd;
    QPointF tip;
    QPointF wing1;
    QPointF wing2;
    double length = 0;  // the head's length along the arrow
};
// width is the line width in pixels.
ArrowHead arrowHead(const QPointF& tail, const QPointF& tip, double width, double unit);

// A hidden region on whole pixels, at least 4 × 4, pulled to an edge of the
// picture within pull pixels of it.
QRectF pixelSnappedRect(const QRectF& rect, const QSize& picture, double pull);
// A crop rectangle on whole pixels inside the picture, at least 8 × 8 (or the
// picture's own size when it is smaller).
QRectF normalisedCrop(const QRectF& rect, const QSize& picture);
QRectF movedCrop(const QRectF& rect, double dx, double dy, const QSize& picture);

// Ramer–Douglas–Peucker thinning; the kept points in their order.
QList<QPointF> simplified(const QList<QPointF>& points, double tolerance);

// Whether two normalised rectangles share any area; a rectangle with no
// width or height shares area when it lies across the other.
bool overlaps(const QRectF& a, const QRectF& b);

} // namespace Inkwen
