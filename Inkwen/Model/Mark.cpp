/*
 * Compares marks exactly and derives the two measures that follow directly from a mark's own data:
 * the box spanned by its first two points and its stroke width in pixels.
 */
#include "Inkwen/Model/Mark.h"

#include <algorithm>
#include <cmath>

namespace Inkwen {

bool Mark::operator==(const Mark& other) const
{
    if (id != other.id || kind != other.kind || !(style == other.style) || text != other.text || size != other.size ||
        order != other.order || points.size() != other.points.size())
        return false;
    // Coordinates are compared one by one because QPointF's own == is approximate. The size check
    // above keeps the index valid in both lists.
    for (qsizetype i = 0; i < points.size(); ++i)
        if (points[i].x() != other.points[i].x() || points[i].y() != other.points[i].y())
            return false;
    return true;
}

QRectF Mark::rect() const
{
    if (points.size() < 2)
        return QRectF(0, 0, 0, 0);
    // Points (30, 40) and (10, 90) give left 10, top 40, width 20 and height 50, whichever way the
    // drag went.
    const QPointF a = points[0], b = points[1];
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

double Mark::lineWidth(double unit) const
{
    const double points = kind == MarkKind::highlighter ? Thicknesses::highlighterWidth(style.thickness)
                                                        : Thicknesses::lineWidth(style.thickness);
    return points * unit;
}

} // namespace Inkwen
